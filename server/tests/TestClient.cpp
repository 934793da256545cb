/*
 * Speaks the server's HTTP API for tests and remembers the secrets it used. Login stores the token
 * and player id that later calls rely on, while Call adds the token and hands over to CallRaw,
 * which does the transfer and parses the answer. CallFrom takes another path: it writes the
 * request onto a socket bound to a chosen source address. Identifiers, passwords, tokens and
 * device secrets go into one set shared by all clients, which ServerFixture searches for in the
 * server logs.
 */
#include "TestClient.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const std::string ALPHABET = "23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";

// Tests draw identifiers and log in from many client threads at once: the generator and the set
// of secrets are shared, each behind its own lock.
std::mutex secrets_mutex;
std::set<std::string> secrets;
std::map<std::string, std::string> device_secrets; // by custom identifier, under secrets_mutex

std::string RandomText(size_t size)
{
  static std::mutex mutex;
  static std::mt19937_64 rng(std::random_device{}());
  std::string out;
  {
    // The generator's lock is released before AddSecret takes the other one, so the two are not
    // held together here.
    const std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < size; ++i) {
      out += ALPHABET[rng() % ALPHABET.size()];
    }
  }
  TestClient::AddSecret(out);
  return out;
}
} // namespace

std::string Answer::Code() const
{
  // The order of tests lets an empty or differently shaped body give "" instead of an exception.
  if (body.is_object() && body.contains("error") && body["error"].contains("code")) {
    return body["error"]["code"].get<std::string>();
  }
  return "";
}

void TestClient::AddSecret(const std::string& secret)
{
  const std::lock_guard<std::mutex> lock(secrets_mutex);
  secrets.insert(secret);
}

std::set<std::string> TestClient::Secrets()
{
  const std::lock_guard<std::mutex> lock(secrets_mutex);
  // Returns a copy made under the lock, so the caller can walk it while other threads add secrets.
  return secrets;
}

TestClient::TestClient(int port_, int timeout_seconds) : port(port_)
{
  // Through the test proxy (see ServerProcess): https, checked against its authority.
  if (const char* ca = std::getenv("SORANO_TEST_PROXY_CA"); ca != nullptr && *ca != '\0') {
    http = std::make_unique<httplib::Client>("https://127.0.0.1:" + std::to_string(port));
    http->set_ca_cert_path(ca);
    http->enable_server_certificate_verification(true);
  } else {
    http = std::make_unique<httplib::Client>("127.0.0.1", port);
  }
  http->set_connection_timeout(timeout_seconds);
  http->set_read_timeout(timeout_seconds);
  http->set_write_timeout(timeout_seconds);
}

TestClient::~TestClient() = default;

std::string TestClient::NewCustomId()
{
  return RandomText(16);
}

std::string TestClient::NewPassword()
{
  return RandomText(8);
}

std::string TestClient::DeviceSecret(const std::string& custom_id)
{
  const std::lock_guard<std::mutex> lock(secrets_mutex);
  const auto it = device_secrets.find(custom_id);
  return it == device_secrets.end() ? "" : it->second;
}

void TestClient::KeepDeviceSecret(const std::string& custom_id, const std::string& secret)
{
  // This must come before the lock: AddSecret takes the same mutex, which is not recursive, and
  // would deadlock.
  AddSecret(secret);
  const std::lock_guard<std::mutex> lock(secrets_mutex);
  device_secrets[custom_id] = secret;
}

Answer TestClient::Login(const std::string& custom_id, bool create)
{
  // Registered before sending, so the identifier is checked for in the logs even when the login
  // fails.
  AddSecret(custom_id);
  nlohmann::json body{{"custom_id", custom_id}, {"create", create}, {"keeps_secret", true}};
  const std::string secret = DeviceSecret(custom_id);
  // A device secret kept from an earlier login with this identifier is sent along, whichever
  // client object received it.
  if (!secret.empty()) {
    body["secret"] = secret;
  }
  Answer a = Call("POST", "/v1/login", &body);
  // A refused login leaves the earlier token and player id in place.
  if (a.status == 200 && a.body.contains("token")) {
    token = a.body["token"].get<std::string>();
    player_id = a.body["player_id"].get<std::string>();
    AddSecret(token);
  }
  if (a.status == 200 && a.body.contains("device_secret")) {
    KeepDeviceSecret(custom_id, a.body["device_secret"].get<std::string>());
  }
  return a;
}

Answer TestClient::Call(const std::string& method, const std::string& path, const nlohmann::json* body)
{
  // Without a token no Authorization header is sent, since CallRaw skips an empty one.
  return CallRaw(method, path, body != nullptr ? body->dump() : "", token.empty() ? "" : "Bearer " + token);
}

Answer TestClient::CallRaw(const std::string& method, const std::string& path, const std::string& body,
                           const std::string& authorization)
{
  httplib::Headers headers;
  if (!authorization.empty()) {
    headers.emplace("Authorization", authorization);
  }
  const char* type = "application/json";
  // GET ignores the body, and a method other than GET, POST or PUT is sent as DELETE.
  httplib::Result r = method == "GET"    ? http->Get(path.c_str(), headers)
                      : method == "POST" ? http->Post(path.c_str(), headers, body, type)
                      : method == "PUT"  ? http->Put(path.c_str(), headers, body, type)
                                         : http->Delete(path.c_str(), headers, body, type);
  Answer a;
  // No response arrived at all, for example on a refused connection or a timeout; the untouched
  // Answer is returned.
  if (!r) {
    return a;
  }
  a.status = r->status;
  // Parsing does not throw: an empty or non-JSON reply becomes a null body, while the status is
  // kept.
  a.body = nlohmann::json::parse(r->body, nullptr, false);
  if (a.body.is_discarded()) {
    a.body = nullptr;
  }
  a.retry_after = r->get_header_value("Retry-After");
  return a;
}

Answer TestClient::Post(const std::string& board, int64_t value)
{
  const nlohmann::json body{{"board", board}, {"value", value}};
  return Call("POST", "/v1/stats", &body);
}

int TestClient::ConnectFrom(const std::string& source_address, int port)
{
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, source_address.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
    close(fd);
    return -1;
  }
  // The caller owns the descriptor and must close it; -1 means that bind or connect failed.
  return fd;
}

Answer TestClient::CallFrom(const std::string& source_address, const std::string& method, const std::string& path,
                            const std::string& headers, const std::string& body)
{
  Answer a;
  const int fd = ConnectFrom(source_address, port);
  if (fd < 0) {
    return a;
  }
  // headers is pasted in as it is, so each header in it must end with "\r\n". Connection: close
  // makes the server end the connection after its reply, which is what ends the recv loop below.
  const std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                              "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
  if (send(fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) {
    close(fd);
    return a;
  }
  std::string reply;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof(buffer), 0)) > 0;) {
    reply.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  // In "HTTP/1.1 429 ..." the status starts at offset 9 and has three digits. A shorter reply
  // leaves the status as it was.
  if (reply.size() > 12) {
    a.status = std::stoi(reply.substr(9, 3));
  }
  const size_t head_end = reply.find("\r\n\r\n");
  // The body begins four characters after the start of the blank line that ends the headers.
  if (head_end != std::string::npos) {
    a.body = nlohmann::json::parse(reply.substr(head_end + 4), nullptr, false);
  }
  const size_t retry = reply.find("Retry-After: ");
  if (retry != std::string::npos) {
    // "Retry-After: " has 13 characters. With the header at 100 and its line end at 115, the value
    // is the 2 characters from 113. The search is case-sensitive.
    a.retry_after = reply.substr(retry + 13, reply.find("\r\n", retry) - retry - 13);
  }
  return a;
}
