#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

/// A real sorano-server started by a test or the benchmark on a free loopback port, with its log
/// captured to a file, stopped with SIGTERM (or killed) at the end.
class ServerProcess
{
public:
  /// `folder` holds the log and the port file. Extra arguments follow the defaults
  /// (--port 0 --log-level debug). When the server does not come up, IsUp() is false and
  /// `error` says why. `prefix` goes before the binary (for example taskset and its cores).
  ServerProcess(const std::string& folder, const std::vector<std::string>& args,
                const std::vector<std::pair<std::string, std::string>>& env = {},
                const std::vector<std::string>& prefix = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port; }
  bool IsUp() const { return port > 0; }
  /// Sends SIGTERM and waits; returns the exit status (-1 when it did not stop in time).
  int Stop();
  /// SIGKILL, as a crash would.
  void Kill();
  /// Everything the server logged so far.
  std::string LogText() const;

  std::string error;

  /// The server binary of this build.
  static std::string Binary();
  /// A fresh empty folder for one test (throws std::runtime_error when none can be made).
  static std::string TempFolder(const std::string& name);

private:
  /// With SORANO_TEST_THROUGH_PROXY set, nginx with TLS goes in front (scripts/stack.sh front):
  /// Port() is then nginx's, and TestClient speaks https with its authority.
  void StartFront(const std::string& dir);
  void StopFront();

  std::string front_dir;
  std::string log_path;
  pid_t pid = -1;
  int port = 0;
};
