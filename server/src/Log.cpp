/*
 * Writes timestamped lines to stderr from any thread. The four level methods hand their line to
 * Write, which drops it if it ranks below g_level and otherwise formats it and prints it under
 * g_write_mutex. The level is atomic, so changing it needs no lock.
 */
#include "Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {
std::atomic<int> g_level{static_cast<int>(Log::eLevel::TYPE_INFO)};
std::mutex g_write_mutex;
} // namespace

void Log::SetLevel(eLevel level)
{
  g_level = static_cast<int>(level);
}

// Matches the lower-case names exactly, so "INFO" fails; on failure `level` keeps its old value.
bool Log::ParseLevel(const std::string& text, eLevel& level)
{
  if (text == "debug") {
    level = eLevel::TYPE_DEBUG;
  } else if (text == "info") {
    level = eLevel::TYPE_INFO;
  } else if (text == "warn") {
    level = eLevel::TYPE_WARN;
  } else if (text == "error") {
    level = eLevel::TYPE_ERROR;
  } else {
    return false;
  }
  return true;
}

void Log::Debug(const std::string& line)
{
  Write(eLevel::TYPE_DEBUG, line);
}

void Log::Info(const std::string& line)
{
  Write(eLevel::TYPE_INFO, line);
}

void Log::Warn(const std::string& line)
{
  Write(eLevel::TYPE_WARN, line);
}

void Log::Error(const std::string& line)
{
  Write(eLevel::TYPE_ERROR, line);
}

void Log::Write(eLevel level, const std::string& line)
{
  if (static_cast<int>(level) < g_level.load()) {
    return;
  }
  // Indexed by the numeric value of eLevel, so the order must follow the enum.
  static const char* const NAMES[] = {"debug", "info", "warn", "error"};
  // The time is taken before the lock, so lines from two threads can come out slightly out of time
  // order.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const int millis =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%S", &utc);
  std::lock_guard<std::mutex> lock(g_write_mutex);
  std::fprintf(stderr, "%s.%03dZ %s %s\n", stamp, millis, NAMES[static_cast<int>(level)], line.c_str());
  std::fflush(stderr);
}
