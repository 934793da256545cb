// Pool take and return after pre-fill: prints the cost per operation and the heap allocations
// counted by a global operator new (there should be none once the pool is filled).

#include "AllocationCounter.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "support/EngineTestUtil.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

int main()
{
  const std::filesystem::path dir = test_util::MakeTempDir("bench_pool");
  std::filesystem::create_directories(dir / "Layout");
  std::ofstream(dir / "Layout" / "pool.json")
      << R"({"templates": {"Spark": {"rect": {"size": [64, 64]}, "children": [{"name": "glow"}]}}})";
  Paths::SetAssetDir(dir.string());
  Layout::RegisterEngineComponents();
  Layout::LoadTemplates("Layout/pool.json");

  Scene scene;
  ObjectPool pool(scene);
  pool.ReserveDelayedReturns(512);
  pool.Prefill("Spark", 200);

  std::vector<DisplayObject*> taken;
  taken.reserve(200);
  // Warm up once, then count.
  for (int i = 0; i < 200; ++i) {
    taken.push_back(pool.Take("Spark", {0, 0, 0}));
  }
  for (DisplayObject* o : taken) {
    pool.Return(o);
  }
  taken.clear();

  const long long before = allocation_counter::Count();
  const int rounds = 2000;
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (int i = 0; i < 100; ++i) {
      taken.push_back(pool.Take("Spark", {static_cast<float>(i), 0, 0}, 0.5f));
    }
    for (int i = 0; i < 50; ++i) {
      pool.Return(taken[static_cast<size_t>(i)]);
    }
    Time::BeginFrame(1.0f);
    pool.Step(); // the rest go back through their delayed returns
    taken.clear();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const long long allocations = allocation_counter::Count() - before;
  std::printf("bench_pool: %d takes and returns of a pre-filled template\n", rounds * 100);
  std::printf("  %.3f us per take and return, %lld heap allocations after pre-fill\n", ms * 1000.0 / (rounds * 100.0),
              allocations);
  return 0;
}
