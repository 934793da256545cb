#pragma once
// A tiny HTTP server on a free loopback port for the answers the real backend never gives
// (broken JSON, missing fields, huge bodies, stalls, an expired session). Each test installs
// only the handlers it needs; the server runs on its own thread until the object goes away.

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

class FakeServer
{
public:
  FakeServer() = default;
  ~FakeServer() { Stop(); }

  httplib::Server server;

  /// Binds a free port on 127.0.0.1 and serves; returns the base address.
  std::string Start()
  {
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return "http://127.0.0.1:" + std::to_string(port);
  }
  void Stop()
  {
    if (thread.joinable()) {
      server.stop();
      thread.join();
    }
  }

  int port = 0;

private:
  std::thread thread;
};

/// Answers `res` with a JSON body.
inline void Reply(httplib::Response& res, int status, const std::string& body)
{
  res.status = status;
  res.set_content(body, "application/json; charset=utf-8");
}
