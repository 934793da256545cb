#pragma once
// The backend as players meet it, for a test: scripts/stack.sh starts nginx with TLS in front of
// sorano-server processes on one PostgreSQL (or one SQLite file), all on loopback, in a throwaway
// folder; the stack is stopped when the test is done with it, or when the test program dies.

#include <string>
#include <sys/types.h>

class Stack
{
public:
  /// Starts `servers` processes behind the proxy; `storage` is "postgres" or "sqlite".
  /// `server_args` go to every process. IsUp() says whether it worked; `error` why not.
  explicit Stack(int servers, const std::string& storage = "postgres", const std::string& server_args = "--rate 0");
  ~Stack();
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;

  bool IsUp() const { return !url.empty(); }
  /// The game's address of the stack: "https://127.0.0.1:PORT".
  const std::string& Url() const { return url; }
  /// The port the proxy listens on.
  int ProxyPort() const;
  /// The stack's own certificate authority (PEM), for --ca-file.
  std::string CaFile() const { return folder + "/ca.pem"; }
  /// Server `index` (from 1): its own loopback port, and a crash of it (SIGKILL; returns once
  /// the process is gone).
  int ServerPort(int index) const;
  pid_t ServerPid(int index) const;
  void KillServer(int index) const;

  /// A fresh authority that signed nothing of this stack, with its certificate for localhost;
  /// returns the folder holding ca.pem, server.pem and server.key.
  static std::string StrangerAuthority(const std::string& folder);
  /// The stack script; returns its exit status.
  static int Script(const std::string& action, const std::string& folder, const std::string& more = "");

  std::string folder;
  std::string error;

private:
  std::string url;
};
