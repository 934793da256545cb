#pragma once
// Spreads independent jobs over the processors this program may use. Each job writes only its
// own results, so the output does not depend on the number of threads or their timing.

#include <functional>

class Parallel
{
public:
  /// Runs body(0) … body(count - 1) on worker threads and waits for all; rethrows the first
  /// exception a job threw.
  static void For(int count, const std::function<void(int)>& body);
  /// Number of worker threads: the processors available to this process, or SORANO_TOOL_JOBS.
  static int Threads();
};
