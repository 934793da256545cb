/*
 * Runs numbered jobs on several threads, the calling thread included. Workers draw the next index
 * from a shared atomic counter, so a slow job does not hold up the others.
 */
#include "common/Parallel.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

int Parallel::Threads()
{
  if (const char* env = std::getenv("SORANO_TOOL_JOBS")) {
    // Text that is not a number gives 0 and falls through to the processor count.
    const int n = std::atoi(env);
    if (n > 0) {
      return n;
    }
  }
  // Honour taskset and container limits rather than the machine's total.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    return std::max(1, CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

void Parallel::For(int count, const std::function<void(int)>& body)
{
  std::atomic<int> next{0};
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto worker = [&]() {
    for (int i = next++; i < count; i = next++) {
      try {
        body(i);
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept for the
        // caller. The remaining jobs still run.
        std::lock_guard<std::mutex> lock(failure_mutex);
        if (!failure) {
          failure = std::current_exception();
        }
      }
    }
  };
  const int n = std::min(Threads(), std::max(count, 1));
  std::vector<std::thread> threads;
  for (int t = 1; t < n; ++t) {
    threads.emplace_back(worker);
  }
  worker();
  // Every thread must be joined before the rethrow, because the workers use this function's local
  // variables.
  for (auto& t : threads) {
    t.join();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}
