// The save store's writes at a run's end, on their own: what the result window and the profile
// write when a run is over (the play count, today's and the all-time best list, the maximum HP
// bought and the EXP left), repeated on a real file in a scratch folder. Per run's end it prints
// the statements, the commits of a change to the file, the thread's user and system CPU time (the journal and the
// syncs of a write are system time) and the heap allocations on the main thread. Figures to
// watch, not pass/fail.
//
//   build/release/bench/bench_save [run ends] [per-place]
//
// SORANO_ALLOC_TRACE=all gathers the later run ends' allocations by call stack (AllocationCounter.h).
// "per-place" writes each best list place by place, as three changes instead of one.

#include "AllocationCounter.h"
#include "platform/core/Log.h"
#include "save/SaveManager.h"
#include "save/SqliteDatabase.h"
#include "support/EngineTestUtil.h"

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using eMainField = SaveManager::eMainField;

struct Clock
{
  double user_ms = 0, system_ms = 0, wall_ms = 0;
  int64_t statements = 0, commits = 0, news = 0, mallocs = 0;

  static Clock Now()
  {
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    Clock c;
    c.user_ms = static_cast<double>(r.ru_utime.tv_sec) * 1000.0 + static_cast<double>(r.ru_utime.tv_usec) / 1000.0;
    c.system_ms = static_cast<double>(r.ru_stime.tv_sec) * 1000.0 + static_cast<double>(r.ru_stime.tv_usec) / 1000.0;
    c.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    c.statements = SqliteDatabase::GetStatementCount();
    c.commits = SqliteDatabase::GetCommitCount();
    c.news = allocation_counter::NewCount();
    c.mallocs = allocation_counter::MallocCount();
    return c;
  }
};

// A template, so that the same benchmark also builds against a store without list writes.
template <class Save> void WriteList(Save& save, bool daily, const std::vector<int>& list, bool per_place)
{
  if (!per_place) {
    if constexpr (requires { save.SetDailyList(list); }) {
      if (daily) {
        save.SetDailyList(list);
      } else {
        save.SetTotalList(list);
      }
      return;
    }
  }
  for (size_t i = 0; i < list.size(); ++i) {
    if (daily) {
      save.SetDaily(static_cast<int>(i) + 1, list[i]);
    } else {
      save.SetTotal(static_cast<int>(i) + 1, list[i]);
    }
  }
}

template <class Save> constexpr bool HasListWrites(Save& save)
{
  return requires(std::vector<int> list)
  {
    save.SetDailyList(list);
  };
}

// One run's end as the game writes it: the play count, a floor entering both best lists, a
// maximum HP point bought (the EXP paid) and the EXP left, then the play count read back.
void RunEnd(SaveManager& save, int n, bool per_place, std::vector<int>& daily, std::vector<int>& total)
{
  save.AddCount(eMainField::PLAY_COUNT);
  const int floor = 10 + n;
  daily = {floor, daily[0], daily[1]};
  total = {floor, total[0], total[1]};
  WriteList(save, true, daily, per_place);
  WriteList(save, false, total, per_place);
  save.SetData(eMainField::MAX_HP, 21 + n % 50);
  save.SetData(eMainField::EXP, 0);
  save.SetData(eMainField::EXP, 5 + n % 7);
  (void)save.GetInt(eMainField::PLAY_COUNT);
}
} // namespace

int main(int argc, char** argv)
{
  const int run_ends = argc > 1 ? std::atoi(argv[1]) : 200;
  const bool per_place = argc > 2 && std::string(argv[2]) == "per-place";
  Log::SetConsoleLevel(eLogLevel::TYPE_WARNING);
  const std::string dir = test_util::MakeTempDir("bench_save");
  SaveManager save;
  if (!save.Open(dir + "/sorano.db", test_util::AssetDir() + "/sorano.db")) {
    std::fprintf(stderr, "bench_save: the save file did not open\n");
    return 1;
  }
  std::vector<int> daily = {0, 0, 0};
  std::vector<int> total = {0, 0, 0};
  // The first run's end prepares what later ones reuse: it is shown apart.
  const Clock first_start = Clock::Now();
  RunEnd(save, 0, per_place, daily, total);
  const Clock first_end = Clock::Now();
  allocation_counter::SetUpTrace();
  for (int n = 1; n <= run_ends; ++n) {
    allocation_counter::BeginFrame(n);
    RunEnd(save, n, per_place, daily, total);
    allocation_counter::EndFrame();
  }
  const Clock end = Clock::Now();
  allocation_counter::PrintGathered();

  const auto per = [&](double value) { return value / static_cast<double>(run_ends); };
  std::printf("bench_save: %d run ends after the first, best lists written %s\n", run_ends,
              per_place || !HasListWrites(save) ? "place by place" : "each as one change");
  std::printf("  first run's end: %lld statements (%lld commits), user %.3f ms + system %.3f ms, %.3f ms wall, "
              "operator new %lld, malloc %lld\n",
              static_cast<long long>(first_end.statements - first_start.statements),
              static_cast<long long>(first_end.commits - first_start.commits), first_end.user_ms - first_start.user_ms,
              first_end.system_ms - first_start.system_ms, first_end.wall_ms - first_start.wall_ms,
              static_cast<long long>(first_end.news - first_start.news),
              static_cast<long long>(first_end.mallocs - first_start.mallocs));
  std::printf("  each later run's end: %.1f statements (%.1f commits), user %.3f ms + system %.3f ms, %.3f ms wall, "
              "operator new %.1f, malloc %.1f\n",
              per(static_cast<double>(end.statements - first_end.statements)),
              per(static_cast<double>(end.commits - first_end.commits)), per(end.user_ms - first_end.user_ms),
              per(end.system_ms - first_end.system_ms), per(end.wall_ms - first_end.wall_ms),
              per(static_cast<double>(end.news - first_end.news)),
              per(static_cast<double>(end.mallocs - first_end.mallocs)));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
