#pragma once

#include <string>

/// The server's log: one line per event on stderr, with a time and a level. Thread-safe.
/// Nothing secret is ever passed here: callers log counts and backend player ids only.
class Log
{
public:
  enum class eLevel
  {
    TYPE_DEBUG = 0,
    TYPE_INFO = 1,
    TYPE_WARN = 2,
    TYPE_ERROR = 3,
  };

  /// Lines below `level` are dropped. Callable at any time.
  static void SetLevel(eLevel level);
  /// Parses "debug", "info", "warn" or "error"; false on anything else.
  static bool ParseLevel(const std::string& text, eLevel& level);

  static void Debug(const std::string& line);
  static void Info(const std::string& line);
  static void Warn(const std::string& line);
  static void Error(const std::string& line);

private:
  static void Write(eLevel level, const std::string& line);
};
