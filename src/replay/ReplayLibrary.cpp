#include "replay/ReplayLibrary.h"

#include "platform/io/SystemServices.h"
#include "replay/ReplayFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr const char* EXTENSION = ".replay";

// The number of a "run-<number>-<date>.replay" name, or -1 for any other name.
long long RunNumber(const std::string& name)
{
  long long number = -1;
  int date = 0;
  char tail[16] = {};
  if (std::sscanf(name.c_str(), "run-%lld-%d%15s", &number, &date, tail) == 3 && std::string(tail) == EXTENSION) {
    return number;
  }
  return -1;
}

// Whether `a` is a better run than `b`: a higher floor, then more EXP.
bool Better(const RunReport& a, const RunReport& b)
{
  return a.floor != b.floor ? a.floor > b.floor : a.exp > b.exp;
}
} // namespace

std::vector<std::string> ReplayLibrary::GetRunFiles() const
{
  std::vector<std::pair<long long, std::string>> runs;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(m_folder, ec)) {
    const long long number = RunNumber(entry.path().filename().string());
    if (number >= 0) {
      runs.emplace_back(number, entry.path().string());
    }
  }
  std::sort(runs.begin(), runs.end());
  std::vector<std::string> paths;
  for (auto& run : runs) {
    paths.push_back(std::move(run.second));
  }
  return paths;
}

std::string ReplayLibrary::GetBestPath(int date) const
{
  return m_folder + "/" + (date == 0 ? std::string("best-all-time") : "best-" + std::to_string(date)) + EXTENSION;
}

void ReplayLibrary::KeepBest(const ReplayFile& file, int date, std::string& error, bool& ok) const
{
  const std::string path = GetBestPath(date);
  ReplayFile kept;
  std::string unused;
  // A kept file that cannot be read any more (damaged, another build) gives way to the new one.
  if (kept.Load(path, unused, true) && kept.GetLastRun() != nullptr &&
      !Better(*file.GetLastRun(), *kept.GetLastRun())) {
    return;
  }
  if (!file.Save(path, error)) {
    ok = false;
  }
}

bool ReplayLibrary::Keep(const ReplayFile& file, int today, std::string& error)
{
  if (file.GetLastRun() == nullptr) {
    return true;
  }
  std::error_code ec;
  fs::create_directories(m_folder, ec);
  const std::vector<std::string> runs = GetRunFiles();
  const long long next = runs.empty() ? 1 : RunNumber(fs::path(runs.back()).filename().string()) + 1;
  char name[64];
  std::snprintf(name, sizeof(name), "run-%06lld-%d%s", next, today, EXTENSION);
  bool ok = file.Save(m_folder + "/" + name, error);
  KeepBest(file, today, error, ok);
  KeepBest(file, 0, error, ok);
  Prune(today);
  return ok;
}

void ReplayLibrary::Prune(int today) const
{
  std::error_code ec;
  const std::vector<std::string> runs = GetRunFiles();
  for (size_t i = 0; i + KEEP_LAST < runs.size(); ++i) {
    fs::remove(runs[i], ec);
  }
  // Best files live as long as their board: today's, yesterday's and the all-time one.
  const int yesterday =
      SystemServices::IsValidDate(SystemServices::FromDateNumber(today)) ? SystemServices::AddDays(today, -1) : today;
  const std::string keep[] = {fs::path(GetBestPath(0)).filename().string(),
                              fs::path(GetBestPath(today)).filename().string(),
                              fs::path(GetBestPath(yesterday)).filename().string()};
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(m_folder, ec)) {
    const std::string name = entry.path().filename().string();
    const bool old_best =
        name.rfind("best-", 0) == 0 && std::find(std::begin(keep), std::end(keep), name) == std::end(keep);
    // A write cut short (the game stopped while saving) leaves its part behind.
    const bool part = entry.path().extension() == ".part";
    if (old_best || part) {
      stale.push_back(entry.path());
    }
  }
  for (const fs::path& path : stale) {
    fs::remove(path, ec);
  }
}
