// sorano-server: the online backend of the game, one process serving the player API and the
// operators' console.
#include "GameServer.h"
#include "Log.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv)
{
  ServerSettings settings;
  std::string error;
  std::string output;
  if (!settings.Parse(argc, argv, error, output)) {
    if (!error.empty()) {
      std::fprintf(stderr, "sorano-server: %s\n", error.c_str());
      return 2;
    }
    std::fputs(output.c_str(), stdout);
    return 0;
  }

  if (settings.check_config) {
    std::string report;
    const std::vector<std::string> problems = GameServer::CheckConfig(settings, report);
    std::fputs(report.c_str(), stdout);
    for (const std::string& p : problems) {
      std::fprintf(stderr, "sorano-server: %s\n", p.c_str());
    }
    std::puts(problems.empty() ? "configuration ok" : "configuration has problems");
    return problems.empty() ? 0 : 1;
  }

  // SIGTERM and SIGINT are taken by one waiting thread, never by a request thread, so that the
  // stop can finish the requests in flight.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<GameServer> server;
  try {
    server = std::make_unique<GameServer>(settings);
  } catch (const std::exception& e) {
    Log::Error(std::string("cannot start: ") + e.what());
    return 1;
  }
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    if (signal != 0) {
      Log::Info(signal == SIGTERM ? "SIGTERM: stopping" : "SIGINT: stopping");
    }
    server->Stop();
  });
  bool ok = true;
  if (settings.verify_only) {
    server->RunVerifiers();
  } else {
    ok = server->Run();
  }
  // Wake the stopper when the server ended on its own (a failed bind).
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return ok ? 0 : 1;
}
