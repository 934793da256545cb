#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

/// The counts the /metrics page shows, in Prometheus' text format. Thread-safe; one per server
/// process (several processes are told apart by the scraper's instance label).
class Metrics
{
public:
  /// One answered request: its route's name (never its path), method and status.
  void CountRequest(const std::string& route, const std::string& method, int status, double seconds);
  /// A request or connection refused by a limit: "rate", "guesses", "quota", "board_closed", …
  void CountLimit(const std::string& kind, int64_t n = 1);
  /// One storage connection given back: how long the request waited for it and held it.
  void CountStorage(double wait_seconds, double held_seconds);

  /// Gauges and counters kept elsewhere (the connection front), written as they are.
  struct Outside
  {
    int64_t open_connections = 0;
    int64_t accepted_connections = 0;
    int64_t requests_read = 0;
    std::map<std::string, int64_t> limits; ///< counted by the front, by kind
  };
  std::string Text(const Outside& outside) const;

private:
  static constexpr std::array<double, 11> BOUNDS{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1.0, 10.0};
  struct Histogram
  {
    std::array<uint64_t, BOUNDS.size()> buckets{};
    uint64_t count = 0;
    double sum = 0;
    void Add(double seconds);
    void Write(std::string& out, const std::string& name, const std::string& labels) const;
  };

  mutable std::mutex mutex;
  std::map<std::tuple<std::string, std::string, int>, uint64_t> requests;
  std::map<std::string, Histogram> latency;
  std::map<std::string, int64_t> limits;
  Histogram storage_held;
  double storage_wait_sum = 0;
};
