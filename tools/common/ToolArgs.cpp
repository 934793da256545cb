/*
 * Walks the arguments in pairs into a map that the getters search by name without the leading
 * dashes.
 */
#include "common/ToolArgs.h"

#include <stdexcept>

ToolArgs::ToolArgs(int argc, char** argv)
{
  for (int i = 1; i < argc; i += 2) {
    const std::string key = argv[i];
    // A trailing "--out" with no value is rejected too; a repeated option keeps its last value.
    if (key.rfind("--", 0) != 0 || i + 1 >= argc) {
      throw std::runtime_error("expected --option value, got " + key);
    }
    values[key.substr(2)] = argv[i + 1];
  }
}

std::string ToolArgs::Get(const std::string& name, const std::string& fallback) const
{
  const auto it = values.find(name);
  return it == values.end() ? fallback : it->second;
}

std::string ToolArgs::Require(const std::string& name) const
{
  const auto it = values.find(name);
  if (it == values.end()) {
    throw std::runtime_error("missing option --" + name);
  }
  return it->second;
}
