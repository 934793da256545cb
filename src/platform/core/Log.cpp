/*
 * Counts each log line, writes it to stderr and the log file, then hands it to an optional
 * listener. The level shortcuts all end in Write, and one state object behind a mutex holds the
 * file, console level, listener and counts. The listener is the one step that runs outside the
 * lock.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace {
struct LogState
{
  std::FILE* file = nullptr;
  eLogLevel console_level = eLogLevel::TYPE_INFO;
  std::function<void(eLogLevel, std::string_view)> listener;
  int64_t counts[3] = {0, 0, 0};
  std::mutex mutex; // the game has one thread; the lock only guards against SDL's audio callback
};

// Built on first use, so logging works even from another file's static initialisers.
LogState& State()
{
  static LogState state;
  return state;
}

const char* LevelName(eLogLevel level)
{
  switch (level) {
  case eLogLevel::TYPE_INFO: return "INFO";
  case eLogLevel::TYPE_WARNING: return "WARN";
  case eLogLevel::TYPE_ERROR: return "ERROR";
  }
  return "?";
}
} // namespace

void Log::Info(std::string_view line)
{
  Write(eLogLevel::TYPE_INFO, line);
}
void Log::Warning(std::string_view line)
{
  Write(eLogLevel::TYPE_WARNING, line);
}
void Log::Error(std::string_view line)
{
  Write(eLogLevel::TYPE_ERROR, line);
}

void Log::Write(eLogLevel level, std::string_view line)
{
  LogState& s = State();
  std::function<void(eLogLevel, std::string_view)> listener;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Counted before the console filter, so hidden lines count too. The level's value is the array
    // index, so a new level needs a larger array.
    s.counts[static_cast<int>(level)]++;
    if (level >= s.console_level) {
      // A string_view need not end in a null character, so its length is passed as the precision.
      std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
    }
    if (s.file != nullptr) {
      std::time_t now = std::time(nullptr);
      char stamp[32];
      std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", std::localtime(&now));
      std::fprintf(s.file, "%s [%s] %.*s\n", stamp, LevelName(level), static_cast<int>(line.size()), line.data());
      // Flushed after each line, so the last lines before a crash are not lost in the buffer.
      std::fflush(s.file);
    }
    // Copied under the lock but called after it is released: the mutex is not recursive, so a
    // listener that calls GetCount or SetListener would otherwise lock it twice.
    listener = s.listener;
  }
  if (listener) {
    listener(level, line);
  }
}

void Log::OpenFile(const std::string& path)
{
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file != nullptr) {
    std::fclose(s.file);
  }
  // If the file cannot be opened this stays null, and Write goes on with stderr and the listener
  // alone.
  s.file = std::fopen(path.c_str(), "a");
}

void Log::CloseFile()
{
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file != nullptr) {
    std::fclose(s.file);
    s.file = nullptr;
  }
}

void Log::SetConsoleLevel(eLogLevel level)
{
  std::lock_guard<std::mutex> lock(State().mutex);
  State().console_level = level;
}

void Log::SetListener(std::function<void(eLogLevel, std::string_view)> listener)
{
  std::lock_guard<std::mutex> lock(State().mutex);
  State().listener = std::move(listener);
}

int64_t Log::GetCount(eLogLevel level)
{
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().counts[static_cast<int>(level)];
}

void Log::ResetCounts()
{
  std::lock_guard<std::mutex> lock(State().mutex);
  for (auto& c : State().counts) {
    c = 0;
  }
}
