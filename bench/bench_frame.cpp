// The frame benchmark: the self-play bot plays with a fixed seed, headless, drawing every frame
// (unless "nodraw" is given), and the CPU time of update, physics and drawing is reported per
// frame (mean, 99th percentile, worst) with the ball count of the worst frame; the worst frame
// also as the thread's CPU time, which the machine's other work does not blur; the heap
// allocations made by the frames on the main thread (after start-up and the first frame of the
// title), operator new and the malloc family apart; the time
// from start to the first frame of the title and the peak resident memory. Figures to watch,
// not pass/fail.
//
//   build/release/bench/bench_frame [frames] [seed] [nodraw|raster] [WxH]
//
// By default drawing is walked and batched without filling pixels (what a phone with a GPU pays on
// its CPU); "raster" fills them with the software renderer as well (headless --draw, captures, a
// window without GPU), and then also prints the drawn frames of a busy field (55 balls or more)
// against a memcpy of the screen's pixels. WxH sets the screen (540x960 by default). Every
// frame's wall time is printed beside its thread CPU time. SORANO_EXACT_RASTER=1 draws every quad
// through the renderer's triangles, as before the direct fills, for comparing.
//
// SORANO_SAVE_FRAMES=1 lists every frame that ran statements on the save file.
// SORANO_FRAME_RANGE=first:last lists the thread CPU time of every frame in that range.
// SORANO_ALLOC_TRACE=N prints a backtrace of the first allocation in each of the first N frames
// that allocate (see AllocationCounter.h).
// SORANO_PROFILE_FRAME=N counts only frame N under callgrind, to see what a slow frame does:
//   SORANO_PROFILE_FRAME=7706 valgrind --tool=callgrind --instr-atstart=no build/release/bench/bench_frame 7710 7
//   nodraw

#include "AllocationCounter.h"
#include "app/Application.h"
#include "app/SelfPlay.h"
#include "game/BallManager.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "save/SqliteDatabase.h"
#include "support/EngineTestUtil.h"

#include <sys/resource.h>
#include <time.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
struct Stats
{
  double mean = 0, p99 = 0, worst = 0;
  size_t worst_index = 0;
};

// The thread's user and system CPU time apart: the save store's frames spend theirs in the kernel.
void ThreadUserSystemMs(double& user, double& system)
{
  rusage r{};
  getrusage(RUSAGE_THREAD, &r);
  user = static_cast<double>(r.ru_utime.tv_sec) * 1000.0 + static_cast<double>(r.ru_utime.tv_usec) / 1000.0;
  system = static_cast<double>(r.ru_stime.tv_sec) * 1000.0 + static_cast<double>(r.ru_stime.tv_usec) / 1000.0;
}

// A frame that ran statements on the save file.
struct SaveFrame
{
  size_t frame = 0;
  int64_t statements = 0, commits = 0;
  double user_ms = 0, system_ms = 0, cpu_ms = 0, wall_ms = 0;
};

double ThreadCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

Stats Summarize(const std::vector<double>& values)
{
  Stats s;
  if (values.empty()) {
    return s;
  }
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double v : values) {
    sum += v;
  }
  s.mean = sum / static_cast<double>(values.size());
  s.p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  s.worst = sorted.back();
  s.worst_index = static_cast<size_t>(std::max_element(values.begin(), values.end()) - values.begin());
  return s;
}
} // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::atoi(argv[1]) : 20000;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 7;
  const bool draw = !(argc > 3 && std::string(argv[3]) == "nodraw");
  const bool raster = argc > 3 && std::string(argv[3]) == "raster";
  const auto start = std::chrono::steady_clock::now();

  Log::SetConsoleLevel(eLogLevel::TYPE_WARNING);
  Paths::SetAssetDir(test_util::AssetDir());
  // A folder of this run's own: two benchmarks at once must not share (and wipe) one save.
  const std::string data_dir = test_util::MakeTempDir("bench_frame");
  Paths::SetDataDir(data_dir);
  Random::Seed(seed);

  EngineOptions options;
  options.headless = true;
  options.draw_every_frame = draw;
  options.rasterize = raster; // else the CPU side of drawing alone; a phone's GPU fills the pixels
  // Every quad through the software renderer's triangles, as before the direct fills: for comparing.
  options.direct_pixels = std::getenv("SORANO_EXACT_RASTER") == nullptr;
  if (argc > 4 && std::sscanf(argv[4], "%dx%d", &options.width, &options.height) != 2) {
    std::fprintf(stderr, "bench_frame: the size is WxH, not %s\n", argv[4]);
    return 1;
  }
  Engine engine(options);
  if (!engine.Start() || !Application::BuildScene(engine)) {
    std::fprintf(stderr, "bench_frame: the game did not start\n");
    return 1;
  }
  engine.StepFrame(1.0f / 60);
  const double to_title_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  SelfPlay bot(engine);
  bot.measure_wall_time = false;
  std::vector<double> update_ms, physics_ms, draw_ms, logic_ms, cpu_ms, frame_wall_ms;
  std::vector<int64_t> allocations, mallocs;
  std::vector<bool> in_play; // a run on the field (not the title, game over or the result)
  std::vector<int> balls;
  update_ms.reserve(frames);
  physics_ms.reserve(frames);
  draw_ms.reserve(frames);
  logic_ms.reserve(frames);
  balls.reserve(frames);
  cpu_ms.reserve(frames);
  frame_wall_ms.reserve(frames);
  allocations.reserve(frames);
  mallocs.reserve(frames);
  in_play.reserve(frames);
  std::vector<SaveFrame> save_frames;
  allocation_counter::SetUpTrace();
  int max_balls = 0;
  const char* profile_frame_text = std::getenv("SORANO_PROFILE_FRAME");
  const int profile_frame = profile_frame_text != nullptr ? std::atoi(profile_frame_text) : -1;
  for (int f = 0; f < frames && !bot.IsFailed(); ++f) {
    if (f == profile_frame) {
      CALLGRIND_START_INSTRUMENTATION;
    }
    allocation_counter::BeginFrame(f);
    const int64_t allocations_before = allocation_counter::NewCount();
    const int64_t mallocs_before = allocation_counter::MallocCount();
    const int64_t statements_before = SqliteDatabase::GetStatementCount();
    const int64_t commits_before = SqliteDatabase::GetCommitCount();
    double user_before = 0, system_before = 0;
    ThreadUserSystemMs(user_before, system_before);
    const auto wall_before = std::chrono::steady_clock::now();
    const double cpu_before = ThreadCpuMs();
    engine.StepFrame(1.0f / 60);
    bot.AfterFrame();
    cpu_ms.push_back(ThreadCpuMs() - cpu_before);
    if (f == profile_frame) {
      CALLGRIND_STOP_INSTRUMENTATION;
    }
    const double wall_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_before).count();
    frame_wall_ms.push_back(wall_ms);
    if (SqliteDatabase::GetStatementCount() != statements_before) {
      SaveFrame save{static_cast<size_t>(f), SqliteDatabase::GetStatementCount() - statements_before,
                     SqliteDatabase::GetCommitCount() - commits_before};
      ThreadUserSystemMs(save.user_ms, save.system_ms);
      save.user_ms -= user_before;
      save.system_ms -= system_before;
      save.cpu_ms = cpu_ms.back();
      save.wall_ms = wall_ms;
      save_frames.push_back(save);
    }
    allocations.push_back(allocation_counter::NewCount() - allocations_before);
    mallocs.push_back(allocation_counter::MallocCount() - mallocs_before);
    in_play.push_back(GameManager::Instance != nullptr &&
                      GameManager::Instance->game_type == GameManager::eGameType::TYPE_PLAY);
    allocation_counter::EndFrame(in_play.back());
    const FrameTimings& t = engine.GetLastFrameTimings();
    update_ms.push_back(t.update_ms);
    physics_ms.push_back(t.physics_ms);
    draw_ms.push_back(t.draw_ms);
    logic_ms.push_back(t.update_ms + t.physics_ms);
    const int n = static_cast<int>(BallManager::Instance->ball_list.size());
    balls.push_back(n);
    max_balls = std::max(max_balls, n);
  }
  allocation_counter::PrintGathered();
  if (bot.IsFailed()) {
    std::fprintf(stderr, "bench_frame: self-play stopped: %s\n", bot.GetFailure().c_str());
  }

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const Stats u = Summarize(update_ms);
  const Stats p = Summarize(physics_ms);
  const Stats d = Summarize(draw_ms);
  const Stats l = Summarize(logic_ms);
  const Stats c = Summarize(cpu_ms);
  const Stats w = Summarize(frame_wall_ms);
  // One line per counter: the whole run, and the frames of a run on the field.
  struct Tally
  {
    int64_t total = 0, in_play = 0, most_in_a_frame = 0;
    size_t frames = 0, first = 0;
  };
  auto tally = [&](const std::vector<int64_t>& counts) {
    Tally t;
    for (size_t i = 0; i < counts.size(); ++i) {
      t.total += counts[i];
      if (in_play[i]) {
        t.in_play += counts[i];
      }
      t.most_in_a_frame = std::max(t.most_in_a_frame, counts[i]);
      if (counts[i] != 0 && t.frames++ == 0) {
        t.first = i;
      }
    }
    return t;
  };
  const Tally news = tally(allocations);
  const Tally libc = tally(mallocs);
  size_t play_frames = 0;
  double worst_play_cpu = 0.0;
  for (size_t i = 0; i < cpu_ms.size(); ++i) {
    if (in_play[i]) {
      ++play_frames;
      worst_play_cpu = std::max(worst_play_cpu, cpu_ms[i]);
    }
  }
  std::printf("bench_frame: %zu frames %s, seed %llu, %zu runs finished, most balls on the field %d\n",
              update_ms.size(), draw ? "with drawing" : "without drawing", static_cast<unsigned long long>(seed),
              bot.GetRuns().size(), max_balls);
  std::printf("  update          mean %.3f ms  p99 %.3f ms  worst %.3f ms\n", u.mean, u.p99, u.worst);
  std::printf("  physics         mean %.3f ms  p99 %.3f ms  worst %.3f ms\n", p.mean, p.p99, p.worst);
  std::printf("  update+physics  mean %.3f ms  p99 %.3f ms  worst %.3f ms (%d balls in the worst frame)\n", l.mean,
              l.p99, l.worst, balls.empty() ? 0 : balls[l.worst_index]);
  std::printf("  draw (CPU: walk, batch, vertices) mean %.3f ms  p99 %.3f ms  worst %.3f ms\n", d.mean, d.p99, d.worst);
  std::printf("  whole frame, thread CPU time    mean %.3f ms  p99 %.3f ms  worst %.3f ms (frame %zu)\n", c.mean, c.p99,
              c.worst, c.worst_index);
  std::printf("  whole frame, wall time          mean %.3f ms  p99 %.3f ms  worst %.3f ms (frame %zu)\n", w.mean, w.p99,
              w.worst, w.worst_index);
  if (raster) {
    // The drawn frames of a busy field, against the least a frame can cost: writing its pixels once.
    double busy_draw = 0.0, busy_cpu = 0.0, busy_logic = 0.0;
    size_t busy = 0;
    for (size_t i = 0; i < balls.size(); ++i) {
      if (balls[i] >= 55) {
        busy_draw += draw_ms[i];
        busy_cpu += cpu_ms[i];
        busy_logic += logic_ms[i];
        ++busy;
      }
    }
    const size_t bytes = static_cast<size_t>(options.width) * static_cast<size_t>(options.height) * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
    const double copy_before = ThreadCpuMs();
    const int copies = 200;
    for (int k = 0; k < copies; ++k) {
      from[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
      std::memcpy(to.data(), from.data(), bytes);
    }
    const double copy_ms = (ThreadCpuMs() - copy_before) / copies + (to[7] == 255 ? 1e-9 : 0.0);
    if (busy > 0) {
      const double frame = busy_cpu / static_cast<double>(busy) - busy_logic / static_cast<double>(busy);
      std::printf("  %dx%d, %zu drawn frames of 55 balls or more: draw %.3f ms (wall), frame less update+physics "
                  "%.3f ms thread CPU; a memcpy of the screen %.3f ms, so %.0fx that\n",
                  options.width, options.height, busy, busy_draw / static_cast<double>(busy), frame, copy_ms,
                  frame / copy_ms);
    } else {
      std::printf("  no frame had 55 balls; a memcpy of the screen %.3f ms\n", copy_ms);
    }
  }
  const auto print_tally = [&](const char* what, const Tally& t) {
    std::printf("  %s in the frames (main thread): %lld (%.3f per frame), in %zu frames, at most %lld in one", what,
                static_cast<long long>(t.total),
                static_cast<double>(t.total) / static_cast<double>(std::max<size_t>(1, allocations.size())), t.frames,
                static_cast<long long>(t.most_in_a_frame));
    if (t.frames > 0) {
      std::printf(", first in frame %zu", t.first);
    }
    std::printf("; in play %lld\n", static_cast<long long>(t.in_play));
  };
  print_tally("operator new", news);
  print_tally("malloc/calloc/realloc", libc);
  std::printf("  in play: %zu frames of a run on the field, worst frame %.3f ms thread CPU\n", play_frames,
              worst_play_cpu);
  {
    // The five slowest frames by thread CPU time, for finding what makes them slow.
    std::vector<size_t> order(cpu_ms.size());
    for (size_t i = 0; i < order.size(); ++i) {
      order[i] = i;
    }
    const size_t shown = std::min<size_t>(5, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                      [&](size_t a, size_t b) { return cpu_ms[a] > cpu_ms[b]; });
    std::printf("  slowest frames (thread CPU):");
    for (size_t k = 0; k < shown; ++k) {
      std::printf(" %zu: %.3f ms%s", order[k], cpu_ms[order[k]], in_play[order[k]] ? " (play)" : "");
    }
    std::printf("\n");
    if (const char* range = std::getenv("SORANO_FRAME_RANGE")) {
      // "first:last": every frame's thread CPU time in that range, to see a slow stretch whole.
      size_t first = 0, last = 0;
      if (std::sscanf(range, "%zu:%zu", &first, &last) == 2) {
        for (size_t i = first; i <= last && i < cpu_ms.size(); ++i) {
          std::printf("  frame %zu: %.3f ms\n", i, cpu_ms[i]);
        }
      }
    }
  }
  {
    // The frames that waited longest (wall time beyond their thread CPU time): on another thread,
    // the disk, or the machine's other work.
    std::vector<size_t> order(cpu_ms.size());
    for (size_t i = 0; i < order.size(); ++i) {
      order[i] = i;
    }
    const size_t shown = std::min<size_t>(5, order.size());
    const auto waited = [&](size_t i) { return frame_wall_ms[i] - cpu_ms[i]; };
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                      [&](size_t a, size_t b) { return waited(a) > waited(b); });
    std::printf("  longest waits (wall less thread CPU):");
    for (size_t k = 0; k < shown; ++k) {
      std::printf(" %zu: %.3f ms (wall %.3f)", order[k], waited(order[k]), frame_wall_ms[order[k]]);
    }
    std::printf("\n");
  }
  {
    // The frames that ran statements on the save file (a run's end: play count, best lists,
    // EXP and maximum HP), the heaviest by thread CPU with user and system time apart
    // (getrusage splits the thread's time by scheduler ticks, so one frame's split is rough) and
    // the frame's wall time, which also holds the waits for the disk's syncs.
    int64_t statements = 0, commits = 0;
    double user = 0, system = 0;
    for (const SaveFrame& save : save_frames) {
      statements += save.statements;
      commits += save.commits;
      user += save.user_ms;
      system += save.system_ms;
    }
    std::printf("  save store: %lld statements (%lld commits) in %zu frames, user %.2f ms + system %.2f ms in all\n",
                static_cast<long long>(statements), static_cast<long long>(commits), save_frames.size(), user, system);
    std::vector<SaveFrame> heaviest = save_frames;
    const size_t shown = std::min<size_t>(3, heaviest.size());
    std::partial_sort(heaviest.begin(), heaviest.begin() + static_cast<std::ptrdiff_t>(shown), heaviest.end(),
                      [](const SaveFrame& a, const SaveFrame& b) { return a.cpu_ms > b.cpu_ms; });
    if (std::getenv("SORANO_SAVE_FRAMES") != nullptr) {
      for (const SaveFrame& save : save_frames) {
        std::printf("  save frame %zu: %lld statements (%lld commits), %.3f ms thread CPU, wall %.1f ms\n", save.frame,
                    static_cast<long long>(save.statements), static_cast<long long>(save.commits), save.cpu_ms,
                    save.wall_ms);
      }
    }
    std::printf("  save store's heaviest frames:");
    for (size_t k = 0; k < shown; ++k) {
      const SaveFrame& save = heaviest[k];
      std::printf(" %zu: %lld statements (%lld commits), %.3f ms (user %.1f + system %.1f), wall %.1f ms;", save.frame,
                  static_cast<long long>(save.statements), static_cast<long long>(save.commits), save.cpu_ms,
                  save.user_ms, save.system_ms, save.wall_ms);
    }
    std::printf("\n");
  }
  std::printf("  start to the title's first frame %.0f ms; peak resident memory %.1f MB\n", to_title_ms,
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::error_code ec;
  std::filesystem::remove_all(data_dir, ec);
  return bot.IsFailed() ? 2 : 0;
}
