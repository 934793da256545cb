#pragma once
// The real backend for the online tests and the online benchmark: sorano-server started on a
// free loopback port with a throwaway data folder and operator key, stopped (SIGTERM) when the
// object goes away. SORANO_SERVER_BIN in the environment points at another build of it.

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace online_test {
/// A loopback port nobody listens on right now.
inline int FreePort()
{
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  socklen_t len = sizeof(a);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

inline std::string ServerBinary()
{
  const char* env = std::getenv("SORANO_SERVER_BIN");
#ifdef SORANO_SERVER_BIN
  return env != nullptr ? env : SORANO_SERVER_BIN;
#else
  return env != nullptr ? env : "";
#endif
}

class TestServer
{
public:
  TestServer() = default;
  ~TestServer()
  {
    Stop();
    // A server that started leaves nothing behind; one that did not keeps its log for the reader.
    if (started) {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  /// Starts the server on a port of its choosing and waits until its health check answers.
  /// `extra_args` are further settings (for example a short session life). False when it cannot
  /// start, with the reason in `error`.
  bool Start(const std::string& name, const std::vector<std::string>& extra_args = {})
  {
    const std::string binary = ServerBinary();
    if (binary.empty() || !std::filesystem::exists(binary)) {
      error = "no sorano-server binary (" + binary + ")";
      return false;
    }
    dir = (std::filesystem::temp_directory_path() / ("sorano_server_" + name + "_" + std::to_string(::getpid())))
              .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The operator console is on, with a key of this run only (owner-readable, as the server asks).
    operator_key = "operator-key-of-the-online-tests-" + std::to_string(::getpid());
    const std::string key_file = dir + "/operator.key";
    std::ofstream(key_file) << operator_key << "\n";
    std::filesystem::permissions(key_file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string port_file = dir + "/port";
    std::vector<std::string> args = {binary, "--address", "127.0.0.1", "--port", "0", "--port-file", port_file,
                                     "--storage", "sqlite:" + dir + "/server.db", "--operator-key-file", key_file,
                                     // The tests set the device's date to days of their own.
                                     "--board-clock-slack", "100000"};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    pid = ::fork();
    if (pid == 0) {
      const std::string log = dir + "/server.log";
      std::FILE* out = std::freopen(log.c_str(), "a", stderr);
      (void)out;
      std::vector<char*> argv;
      for (std::string& a : args) {
        argv.push_back(a.data());
      }
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      std::_Exit(127);
    }
    for (int i = 0; i < 400; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        error = "sorano-server exited at start; see " + dir + "/server.log";
        return false;
      }
      std::ifstream in(port_file);
      if (in >> port && port > 0) {
        url = "http://127.0.0.1:" + std::to_string(port);
        httplib::Client probe(url);
        auto res = probe.Get("/v1/health");
        if (res && res->status == 200) {
          started = true;
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    error = "sorano-server did not answer its health check";
    return false;
  }

  void Stop()
  {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int status = 0;
      ::waitpid(pid, &status, 0);
      pid = -1;
    }
  }

  /// Flags a player as a cheater through the operator console, as an operator does.
  bool FlagCheat(const std::string& player_id)
  {
    httplib::Client c(url);
    const httplib::Headers h = {{"Authorization", "Bearer " + operator_key}};
    auto res =
        c.Put(("/console/api/players/" + player_id + "/cheat").c_str(), h, R"({"cheat": true})", "application/json");
    return res && res->status == 200;
  }

  /// Writes any text as the player's "cheat" value straight into the server's database, as an
  /// operator with access to it can (the operator console only sets "1" or clears the key).
  bool WriteCheatValue(const std::string& player_id, const std::string& value)
  {
    sqlite3* db = nullptr;
    if (sqlite3_open((dir + "/server.db").c_str(), &db) != SQLITE_OK) {
      sqlite3_close(db);
      return false;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    const char* sql = "INSERT INTO player_data (player_id, data_key, value) VALUES (?, 'cheat', ?) "
                      "ON CONFLICT (player_id, data_key) DO UPDATE SET value = excluded.value";
    bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_bind_text(st, 1, player_id.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
    ok = ok && sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
  }

  /// Makes every account one from before device secrets (an older server had none).
  bool ForgetDeviceSecrets()
  {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open((dir + "/server.db").c_str(), &db) == SQLITE_OK;
    sqlite3_busy_timeout(db, 5000);
    ok = ok && sqlite3_exec(db, "DELETE FROM device_secrets", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
  }

  /// A player-data value as the server stores it, read from its file (the backup is written
  /// by the game and never handed back out); empty when none.
  std::string ReadPlayerValue(const std::string& player_id, const std::string& key)
  {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open((dir + "/server.db").c_str(), &db) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 5000);
      sqlite3_stmt* st = nullptr;
      const char* sql = "SELECT value FROM player_data WHERE player_id = ? AND data_key = ?";
      if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_bind_text(st, 1, player_id.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
          sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        value.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                     static_cast<size_t>(sqlite3_column_bytes(st, 0)));
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
  }

  std::string url;
  std::string dir;
  std::string error;
  std::string operator_key;
  int port = 0;

private:
  pid_t pid = -1;
  bool started = false;
};
} // namespace online_test
