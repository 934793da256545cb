#pragma once
// Command-line options of the content tools: "--name value" pairs.

#include <map>
#include <string>

class ToolArgs
{
public:
  /// Reads every "--name value" pair; throws std::runtime_error on a stray argument.
  ToolArgs(int argc, char** argv);

  /// The value of option `name`, or `fallback` when it was not given.
  std::string Get(const std::string& name, const std::string& fallback = "") const;
  /// The value of option `name`; throws std::runtime_error naming the option when it is missing.
  std::string Require(const std::string& name) const;

private:
  std::map<std::string, std::string> values;
};
