/*
 * Limits requests per name with token buckets that refill on use, with no timer. Take holds the
 * mutex while it adds the tokens earned since the last call and spends one; Prune relies on that
 * lock being held.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

int RateLimiter::Take(const std::string& name)
{
  if (rate <= 0) {
    return 0;
  }
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard<std::mutex> lock(mutex);
  if (buckets.size() > 100000) {
    Prune(now);
  }
  auto [it, fresh] = buckets.try_emplace(name, Bucket{burst, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double seconds = std::chrono::duration<double>(now - b.at).count();
    b.tokens = std::min(burst, b.tokens + seconds * rate);
    b.at = now;
  }
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return 0;
  }
  // With rate 0.25 and 0.5 tokens left the wait is 0.5 / 0.25 = 2 seconds. At rate 20 it is a
  // fraction, raised to 1, because 0 means allowed.
  return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / rate)));
}

void RateLimiter::Prune(std::chrono::steady_clock::time_point now)
{
  // A bucket that has refilled completely is the same as no bucket.
  for (auto it = buckets.begin(); it != buckets.end();) {
    const double seconds = std::chrono::duration<double>(now - it->second.at).count();
    if (it->second.tokens + seconds * rate >= burst) {
      it = buckets.erase(it);
    } else {
      ++it;
    }
  }
}
