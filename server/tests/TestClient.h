#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>

namespace httplib {
class Client;
}

/// One answer: status, parsed body (null when not JSON) and the Retry-After header.
struct Answer
{
  int status = 0;
  nlohmann::json body;
  std::string retry_after;
  std::string Code() const;
};

/// A game client's side of the API, speaking to one server. Every secret it sends (identifiers,
/// tokens, passwords, snapshots) is remembered, so that a test can check none reached the log.
class TestClient
{
public:
  /// `timeout_seconds` bounds connecting, sending and waiting for the answer (the game's is 10).
  explicit TestClient(int port, int timeout_seconds = 30);
  ~TestClient();

  /// A fresh random custom identifier from the game's alphabet.
  static std::string NewCustomId();
  static std::string NewPassword();

  /// Signs in as the device that holds the identifier's secret (every client of a test binary
  /// shares what the server gave), by the identifier alone when none was given yet; on success
  /// the token is used for every later call and a secret given is kept.
  Answer Login(const std::string& custom_id, bool create);
  /// The device secret the server gave for `custom_id`, empty when none.
  static std::string DeviceSecret(const std::string& custom_id);
  static void KeepDeviceSecret(const std::string& custom_id, const std::string& secret);
  Answer Call(const std::string& method, const std::string& path, const nlohmann::json* body = nullptr);
  Answer CallRaw(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& authorization);
  Answer Post(const std::string& board, int64_t value);
  /// A request with this client's token sent from another loopback address (127.0.0.x), as a
  /// second machine would; `headers` are extra header lines, each ending in "\r\n".
  Answer CallFrom(const std::string& source_address, const std::string& method, const std::string& path,
                  const std::string& headers = "", const std::string& body = "");

  /// A TCP connection from `source_address` (127.0.0.x) to the server on `port`, or -1.
  static int ConnectFrom(const std::string& source_address, int port);

  std::string token;
  std::string player_id;
  /// What must never be logged, shared by every client of a test binary; safe from any thread.
  static void AddSecret(const std::string& secret);
  /// A copy of the secrets so far.
  static std::set<std::string> Secrets();

private:
  int port;
  std::unique_ptr<httplib::Client> http;
};
