#pragma once
// The desktop transport: cpp-httplib on a few worker threads of its own. Send queues the
// exchange and returns; a worker connects, sends, reads the answer (cut off past the request's
// size limit) and calls `done` on its own thread. Each exchange uses its own connection.
// An https address is verified against the system's certificate store, or against the one
// authority file given; a certificate that does not verify ends the exchange, and nothing is
// ever sent over plain http instead. Plain http is for a server on this machine only.

#include "online/HttpTransport.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class Client;
}

class HttplibTransport : public HttpTransport
{
public:
  /// `server_url`: scheme, host and optional port ("https://example.org", "http://127.0.0.1:8787").
  /// `ca_file`: the certificate authorities (PEM) to trust instead of the system's; empty: the
  /// system's. Workers start at once.
  explicit HttplibTransport(std::string server_url, std::string ca_file = "", int worker_count = 2);
  ~HttplibTransport() override;

  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override;
  void Shutdown() override;

  /// Why the game may not use `url` (a Japanese line for the log), or empty when it may: it must
  /// be a valid address, and a plain http one must name this machine (127.x.x.x, [::1],
  /// localhost).
  static std::string CheckServerUrl(const std::string& url);

private:
  struct Job
  {
    HttpRequest request;
    std::function<void(HttpResponse)> done;
  };

  void Work(size_t index);
  HttpResponse Exchange(const HttpRequest& request, size_t index);

  std::string server_url;
  std::string ca_file;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::vector<httplib::Client*> active; // per worker, the exchange under way (for Shutdown)
  std::vector<std::thread> workers;
  bool stopping = false;
  int running = 0; // workers not yet returned
};
