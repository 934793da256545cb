#pragma once
// The debug log: three levels, written to stderr and to a log file in the data folder.
// Lines may be Japanese (UTF-8). Safe to call before the log file is opened.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum class eLogLevel
{
  TYPE_INFO = 0,
  TYPE_WARNING = 1,
  TYPE_ERROR = 2,
};

class Log
{
public:
  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(eLogLevel level, std::string_view line);

  /// Opens (appends to) the log file; lines written before this go to stderr only.
  static void OpenFile(const std::string& path);
  static void CloseFile();

  /// Lines below this level are not written to stderr (the file gets everything). Tests raise it.
  static void SetConsoleLevel(eLogLevel level);

  /// Optional observer, called for every line after it is written (self-play counts errors with it).
  /// Pass an empty function to remove it.
  static void SetListener(std::function<void(eLogLevel, std::string_view)> listener);

  /// How many lines of each level were written since start (or the last reset).
  static int64_t GetCount(eLogLevel level);
  static void ResetCounts();
};
