#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

/// The server's side of the sockets. One thread waits on every connection at once (epoll) and
/// reads each request whole, headers and body, before a request thread sees it; answers are
/// written back by that thread too. So an idle or slow client costs a socket, never a request
/// thread, and a request thread only ever parses, runs the route and formats the answer (with
/// httplib's router over an in-memory stream).
///
/// Its defences, each a setting: a cap on open connections and on connections per address,
/// deadlines for a connection's first byte, its headers, its body and its answer, a budget for
/// the bodies held in memory, and a queue that drops a request the client has given up on.
class HttpFront
{
public:
  struct Limits
  {
    int max_connections = 4096;
    int max_connections_per_address = 64;
    int idle_seconds = 5;   ///< a connection without a request in progress
    int header_seconds = 5; ///< from a request's first byte to the end of its headers
    int body_seconds = 10;  ///< from the end of the headers to the end of the body
    int write_seconds = 10; ///< for an answer to be taken by the client
    int queue_seconds = 8;  ///< a read request not started by then is answered 503
    size_t body_limit = 8 * 1024 * 1024;
    size_t header_limit = 16 * 1024;
    size_t memory_budget = 512 * 1024 * 1024; ///< bodies being read or waiting, all together
    int threads = 8;
    int keep_alive_requests = 100;
    std::vector<std::string> unlimited_addresses; ///< peers with no per-address cap (proxies)
  };
  /// What the front has seen since start; read from any thread.
  struct Counters
  {
    std::atomic<int64_t> open{0};
    std::atomic<int64_t> accepted{0};
    std::atomic<int64_t> refused_total_cap{0};
    std::atomic<int64_t> refused_address_cap{0};
    std::atomic<int64_t> timed_out{0};
    std::atomic<int64_t> queue_dropped{0};
    std::atomic<int64_t> over_budget{0};
    std::atomic<int64_t> requests{0};
  };

  explicit HttpFront(const Limits& limits);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  /// The router: routes, error handler and payload limit are set on it before Run().
  httplib::Server& Router();
  /// Binds the listening socket; returns the port (a free one for 0), -1 on failure.
  int Bind(const std::string& address, int port);
  /// Serves until Stop(). Requests already read are answered before it returns.
  void Run();
  /// Any thread.
  void Stop();
  const Counters& Seen() const { return counters; }

private:
  struct Impl;
  std::unique_ptr<Impl> impl;
  Counters counters;
};
