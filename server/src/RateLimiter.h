#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

/// Token buckets by name ("address:…", "account:…"): `rate` requests a second on average and
/// `burst` at once. Each server process keeps its own buckets; they only smooth the load, the
/// counts that guard secrets (wrong transfer passwords) live in the database.
class RateLimiter
{
public:
  RateLimiter(double rate, double burst) : rate(rate), burst(burst) {}

  /// Takes one request from the bucket. Returns 0 when allowed, otherwise the seconds to wait.
  int Take(const std::string& name);

private:
  struct Bucket
  {
    double tokens = 0;
    std::chrono::steady_clock::time_point at;
  };
  void Prune(std::chrono::steady_clock::time_point now);

  double rate;
  double burst;
  std::mutex mutex;
  std::unordered_map<std::string, Bucket> buckets;
};
