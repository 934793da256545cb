#pragma once
// The desktop transport: cpp-httplib on a few worker threads of its own. Send queues the
// exchange and returns; a worker connects, sends, reads the answer (cut off past the request's
// size limit) and calls `done` on its own thread. Each exchange uses its own connection.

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
  /// `server_url`: scheme, host and optional port ("http://127.0.0.1:8787"). Workers start at once.
  explicit HttplibTransport(std::string server_url, int worker_count = 2);
  ~HttplibTransport() override;

  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override;
  void Shutdown() override;

private:
  struct Job
  {
    HttpRequest request;
    std::function<void(HttpResponse)> done;
  };

  void Work(size_t index);
  HttpResponse Exchange(const HttpRequest& request, size_t index);

  std::string server_url;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::vector<httplib::Client*> active; // per worker, the exchange under way (for Shutdown)
  std::vector<std::thread> workers;
  bool stopping = false;
  int running = 0; // workers not yet returned
};
