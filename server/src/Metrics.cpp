/*
 * Collects request, limit and storage figures in memory and renders them as one text page on
 * demand. The Count methods and Text take the same mutex, so a page is a consistent snapshot of
 * the figures kept here. Histogram has no lock of its own and relies on its caller holding that
 * mutex. Figures kept elsewhere arrive through Outside and are merged in while the page is
 * written.
 */
#include "Metrics.h"

#include <cstdio>

namespace {
// Six significant digits without trailing zeros: 0.0025 stays "0.0025" and 10.0 becomes "10".
std::string Number(double value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%.6g", value);
  return text;
}

void Header(std::string& out, const char* name, const char* type, const char* help)
{
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}
} // namespace

// Buckets are cumulative, as Prometheus expects: a time raises every bucket whose bound is at or
// above it. 0.003 s skips 0.001 and 0.0025 and raises the nine from 0.005 to 10; 12 s raises none
// and shows only in count and sum.
void Metrics::Histogram::Add(double seconds)
{
  for (size_t i = 0; i < BOUNDS.size(); ++i) {
    if (seconds <= BOUNDS[i]) {
      ++buckets[i];
    }
  }
  ++count;
  sum += seconds;
}

void Metrics::Histogram::Write(std::string& out, const std::string& name, const std::string& labels) const
{
  // `labels` comes without braces, so the comma is needed only when something precedes `le`.
  const std::string sep = labels.empty() ? "" : ",";
  for (size_t i = 0; i < BOUNDS.size(); ++i) {
    out += name + "_bucket{" + labels + sep + "le=\"" + Number(BOUNDS[i]) + "\"} " + std::to_string(buckets[i]) + "\n";
  }
  // The +Inf bucket covers every value, so it is the count itself and needs no slot in the array.
  out += name + "_bucket{" + labels + sep + "le=\"+Inf\"} " + std::to_string(count) + "\n";
  const std::string braces = labels.empty() ? "" : "{" + labels + "}";
  out += name + "_sum" + braces + " " + Number(sum) + "\n";
  out += name + "_count" + braces + " " + std::to_string(count) + "\n";
}

void Metrics::CountRequest(const std::string& route, const std::string& method, int status, double seconds)
{
  std::lock_guard<std::mutex> lock(mutex);
  // A key seen for the first time starts at zero, so a series appears on the page only after its
  // first request.
  ++requests[{route, method, status}];
  latency[route].Add(seconds);
}

void Metrics::CountLimit(const std::string& kind, int64_t n)
{
  std::lock_guard<std::mutex> lock(mutex);
  limits[kind] += n;
}

void Metrics::CountStorage(double wait_seconds, double held_seconds)
{
  std::lock_guard<std::mutex> lock(mutex);
  storage_held.Add(held_seconds);
  storage_wait_sum += wait_seconds;
}

std::string Metrics::Text(const Outside& outside) const
{
  std::lock_guard<std::mutex> lock(mutex);
  std::string out;
  Header(out, "sorano_requests_total", "counter", "Requests answered, by route, method and status.");
  for (const auto& [key, n] : requests) {
    const auto& [route, method, status] = key;
    out += "sorano_requests_total{route=\"" + route + "\",method=\"" + method + "\",status=\"" +
           std::to_string(status) + "\"} " + std::to_string(n) + "\n";
  }
  Header(out, "sorano_request_errors_total", "counter", "Requests answered with a server error (5xx).");
  uint64_t errors = 0;
  for (const auto& [key, n] : requests) {
    // The status is the third part of the key; 499 adds nothing, 500 adds its whole count.
    errors += std::get<2>(key) >= 500 ? n : 0;
  }
  out += "sorano_request_errors_total " + std::to_string(errors) + "\n";
  Header(out, "sorano_request_seconds", "histogram", "Time from a request read whole to its answer, by route.");
  for (const auto& [route, h] : latency) {
    h.Write(out, "sorano_request_seconds", "route=\"" + route + "\"");
  }
  Header(out, "sorano_limits_hit_total", "counter", "Requests and connections refused by a limit, by kind.");
  // Works on a copy, so the outside counts are not added to the stored ones again at each call. A
  // kind present on both sides gives one line: 3 here and 2 outside are written as 5.
  std::map<std::string, int64_t> all = limits;
  for (const auto& [kind, n] : outside.limits) {
    all[kind] += n;
  }
  for (const auto& [kind, n] : all) {
    out += "sorano_limits_hit_total{kind=\"" + kind + "\"} " + std::to_string(n) + "\n";
  }
  Header(out, "sorano_open_connections", "gauge", "Client connections open now.");
  out += "sorano_open_connections " + std::to_string(outside.open_connections) + "\n";
  Header(out, "sorano_connections_accepted_total", "counter", "Client connections taken in.");
  out += "sorano_connections_accepted_total " + std::to_string(outside.accepted_connections) + "\n";
  Header(out, "sorano_requests_read_total", "counter", "Requests read whole and handed to a request thread.");
  out += "sorano_requests_read_total " + std::to_string(outside.requests_read) + "\n";
  Header(out, "sorano_storage_seconds", "histogram", "Time a request held a storage connection.");
  storage_held.Write(out, "sorano_storage_seconds", "");
  Header(out, "sorano_storage_wait_seconds_total", "counter", "Time requests waited for a storage connection.");
  out += "sorano_storage_wait_seconds_total " + Number(storage_wait_sum) + "\n";
  return out;
}
