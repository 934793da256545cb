/*
 * Runs each online operation as a call that goes out through the transport and comes back as an
 * outcome for the game thread. A public method builds a Call, Start counts it, SendCall adds the
 * session and sends it, and Finish checks the answer, which may include one renewed sign-in. The
 * result or failure is then queued by Deliver, and its callback runs only when Pump is called,
 * directly or through WaitIdle. The session token, the identity behind it and the queue sit in
 * Shared under one mutex, because transport completions and the game both use them. Signing in or
 * opening a transfer comes first for calls that need a session.
 */
#include "online/BackendClient.h"

#include "online/ReplaySignature.h"

#include "platform/core/Log.h"
#include "platform/io/SystemServices.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <thread>

using nlohmann::json;

namespace {
using Clock = std::chrono::steady_clock;

// Masks each occurrence of each secret, so that a report can be logged or shown: with the secret
// "abc", "x abc y" becomes "x *** y".
std::string Scrub(std::string text, const std::vector<std::string>& secrets)
{
  for (const std::string& s : secrets) {
    // An empty string is found at every position, so without this skip the loop below would insert
    // stars without end.
    if (s.empty()) {
      continue;
    }
    for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at)) {
      text.replace(at, s.size(), "***");
      // Continues behind the three stars just written; a secret such as "*" would otherwise match
      // its own replacement forever.
      at += 3;
    }
  }
  return text;
}

// The readers share one contract: on success `out` is set, and on failure `why` names the field
// and the answer counts as unacceptable.
bool ReadString(const json& object, const char* key, std::string& out, std::string& why)
{
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) {
    why = std::string("\"") + key + "\" is missing or not text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Accepts 0 to INT_MAX only. A number written with a fraction, such as 3.0, is refused because the
// parser stores it as floating point.
bool ReadInt(const json& object, const char* key, int& out, std::string& why)
{
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) {
    why = std::string("\"") + key + "\" is missing or not a whole number";
    return false;
  }
  // The parser keeps non-negative integers as unsigned, so one above LLONG_MAX would turn negative
  // when converted. It is capped instead and then fails the range check as too large, just as
  // 2147483648 does.
  const long long v = it->is_number_unsigned()
                          ? (it->get<unsigned long long>() > LLONG_MAX ? LLONG_MAX : it->get<long long>())
                          : it->get<long long>();
  if (v < 0 || v > INT_MAX) {
    why = std::string("\"") + key + "\" is out of range";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool ReadBool(const json& object, const char* key, bool& out, std::string& why)
{
  const auto it = object.find(key);
  if (it == object.end() || !it->is_boolean()) {
    why = std::string("\"") + key + "\" is missing or not true/false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

// An optional positive id: absent is 0.
bool ReadOptionalId(const json& object, const char* key, int64_t& out, std::string& why)
{
  const auto it = object.find(key);
  if (it == object.end()) {
    out = 0;
    return true;
  }
  // Decides whether the value can be read as a signed 64-bit integer. Text, fractions and an
  // explicit null give false, so only a missing key counts as "no id".
  const bool fits = it->is_number_unsigned() ? it->get<unsigned long long>() <= LLONG_MAX
                                             : it->is_number_integer() && it->get<long long>() > 0;
  // The second test catches an unsigned 0, which passes the size test above. It runs only when the
  // value is known to be an integer that fits.
  if (!fits || it->get<long long>() <= 0) {
    why = std::string("\"") + key + "\" is not a positive whole number";
    return false;
  }
  out = it->get<int64_t>();
  return true;
}

// Reads a whole board page or nothing: one malformed entry refuses the answer, and Accept then
// drops the entries gathered so far.
bool ReadEntries(const json& body, std::vector<BackendBoardEntry>& out, std::string& why)
{
  const auto it = body.find("entries");
  if (it == body.end() || !it->is_array()) {
    why = "\"entries\" is missing or not a list";
    return false;
  }
  out.clear();
  out.reserve(it->size());
  for (const json& e : *it) {
    if (!e.is_object()) {
      why = "an entry is not an object";
      return false;
    }
    BackendBoardEntry entry;
    // The chain stops at the first field that fails, so `why` describes that field.
    if (!ReadInt(e, "position", entry.position, why) || !ReadString(e, "player_id", entry.player_id, why) ||
        !ReadString(e, "name", entry.name, why) || !ReadInt(e, "value", entry.value, why) ||
        !ReadOptionalId(e, "replay", entry.replay, why)) {
      return false;
    }
    // An answer may leave "waiting" out, and the entry then keeps its default; if present it must
    // be a real boolean.
    if (e.contains("waiting") && !ReadBool(e, "waiting", entry.waiting, why)) {
      return false;
    }
    out.push_back(std::move(entry));
  }
  return true;
}

// Text the game passes is UTF-8; a stray invalid byte (a damaged save) becomes U+FFFD rather than
// an exception.
std::string Dump(const json& value)
{
  // The -1 asks for compact output without line breaks. The library's default error handler would
  // throw on invalid UTF-8, hence the explicit `replace`.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The board name is escaped because it becomes one segment of the path, where a raw slash or
// question mark would change its meaning.
std::string BoardPath(const std::string& board)
{
  return "/v1/boards/" + SystemServices::EscapeUriData(board);
}
} // namespace

// The command line wins over the SORANO_SERVER environment variable, which wins over the built-in
// default.
std::string BackendSettings::ChooseServerUrl(const std::string& command_line)
{
  if (!command_line.empty()) {
    return command_line;
  }
  const char* env = std::getenv("SORANO_SERVER");
  // A variable that is set but empty counts as not set.
  if (env != nullptr && *env != '\0') {
    return env;
  }
  return BackendSettings().server_url;
}

// Cuts the host out of the server URL for messages. With the scheme "https" the separator is found
// at index 5, so the host begins at 8 and runs to the next colon or slash, or to the end. Without
// a separator it begins at 0.
std::string BackendSettings::GetHost() const
{
  const size_t scheme = server_url.find("://");
  const size_t begin = scheme == std::string::npos ? 0 : scheme + 3;
  // A bracketed IPv6 address contains colons itself, so it ends at the closing bracket instead.
  // The brackets stay in the result; an unclosed one gives an empty host.
  if (begin < server_url.size() && server_url[begin] == '[') {
    const size_t close = server_url.find(']', begin);
    return close == std::string::npos ? std::string() : server_url.substr(begin, close - begin + 1);
  }
  const size_t end = server_url.find_first_of(":/", begin);
  return server_url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// What the transport threads and the game thread share. Held by shared_ptr so that a completion
// arriving after the client is gone finds it still alive (and shut down).
struct BackendClient::Shared
{
  // Released before an outcome runs or the transport is called, since both can lead back into code
  // that takes it.
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::function<void()>> outcomes; // to run on the game thread
  // Empty until a sign-in or a transfer opening succeeds; a renewal replaces it and leaves the
  // identity as it is.
  std::string token;                           // the current session
  // Changes together with the token and the secret in one locked step, so that a renewal never
  // pairs one account's identifier with another's secret.
  std::string identity;                        // the identifier of the last successful sign-in
  std::string identity_secret;                 // and the device secret it signs in with
  bool shut_down = false;
  // Null when the settings say offline, and again after Shutdown has taken it.
  std::unique_ptr<HttpTransport> transport;
};

// One operation in flight. `accept` runs on the transport's thread with the checked JSON of a 2xx
// answer and turns it into the outcome for the game thread, or explains why it is not acceptable.
struct BackendClient::Call
{
  std::string what;              // for reports: "sign-in", "board page", ...
  HttpRequest request;           // without the session header
  // When false, a 401 is the call's final answer and no renewal is tried.
  bool authenticated = true;     // carries the session token
  bool raw = false;              // a 2xx answer's body is handed over as bytes, not read as JSON
  size_t max_response_bytes = 0; // 0: the settings' limit
  // Takes the place of `accept` when `raw` is set. It has no way to refuse the body.
  std::function<void(std::string body, std::function<void()>& outcome)> accept_raw;
  std::vector<std::string> secrets; // never in a report
  // When set, the body is made as the request is sent, for the session it goes with (a replay
  // is signed by that session; a renewed session signs it again).
  std::function<std::string(const std::string& token)> body_for_session;
  std::function<bool(const json& body, std::function<void()>& outcome, std::string& why)> accept;
  // Reached through Deliver, so it runs on the game thread like a successful outcome.
  OnFail fail;
};

// With offline settings the given transport is dropped, and Start then answers calls with an
// "offline" failure instead of sending them.
BackendClient::BackendClient(const BackendSettings& settings_, std::unique_ptr<HttpTransport> transport)
    : settings(settings_), shared(std::make_shared<Shared>())
{
  if (!settings.offline) {
    shared->transport = std::move(transport);
  }
}

BackendClient::~BackendClient()
{
  Shutdown();
}

bool BackendClient::IsOnline() const
{
  return shared->transport != nullptr && !shared->shut_down;
}

// Stops the transport and discards what has not been pumped; those callbacks never run. A second
// call returns at once, so the destructor may follow an explicit Shutdown.
void BackendClient::Shutdown()
{
  std::unique_ptr<HttpTransport> transport;
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->shut_down) {
      return;
    }
    shared->shut_down = true;
    // Taken out under the lock but shut down after it is released: a completion still running may
    // need the mutex in Deliver, and waiting for it while holding the lock would deadlock.
    transport = std::move(shared->transport);
  }
  if (transport) {
    transport->Shutdown();
  }
  std::lock_guard<std::mutex> lock(shared->mutex);
  // Cleared last, when shut_down already keeps Deliver from adding more.
  shared->outcomes.clear();
}

// Queues an outcome and wakes WaitIdle. It does not count the operation: Start or Defer must have
// raised pending_count, because Pump lowers it once per outcome.
void BackendClient::Deliver(std::function<void()> outcome)
{
  std::lock_guard<std::mutex> lock(shared->mutex);
  if (shared->shut_down) {
    return;
  }
  shared->outcomes.push_back(std::move(outcome));
  shared->arrived.notify_all();
}

// Queues work that needs no request, yet counts it like a call, so that Pump's decrement balances
// and WaitIdle waits for it.
void BackendClient::Defer(std::function<void()> outcome)
{
  pending_count += 1;
  Deliver(std::move(outcome));
}

int BackendClient::Pump()
{
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    // Swapping empties the queue in one short lock, and the outcomes then run without it. One that
    // starts another call can therefore queue safely, and that result waits for the next Pump.
    ready.swap(shared->outcomes);
  }
  for (std::function<void()>& outcome : ready) {
    // Lowered before the outcome runs, so that a callback asking for the pending count does not
    // find itself in it.
    pending_count -= 1;
    outcome();
  }
  return static_cast<int>(ready.size());
}

int BackendClient::GetPendingCount() const
{
  return pending_count;
}

// Pumps until nothing is pending or the limit has passed. It loops because an outcome may start
// further calls; the deadline is fixed once, so a chain of calls shares one limit.
bool BackendClient::WaitIdle(std::chrono::milliseconds limit)
{
  const auto deadline = Clock::now() + limit;
  for (;;) {
    Pump();
    if (pending_count <= 0) {
      return true;
    }
    if (shared->transport != nullptr && !shared->transport->AnswersWhileWaiting()) {
      return true; // the requests go on by themselves once the caller returns (a browser's page)
    }
    std::unique_lock<std::mutex> lock(shared->mutex);
    // The condition is tested under the lock before sleeping, so an outcome queued between Pump
    // and this wait is not missed. With a limit of 0 the queue is pumped once, and false comes
    // back if calls are still pending and nothing new has arrived.
    if (!shared->arrived.wait_until(lock, deadline, [&] { return !shared->outcomes.empty(); })) {
      return false;
    }
  }
}

// Shared by Login and by the renewal in Finish, which passes create as false so that it asks for
// the existing account and not a new one.
HttpRequest BackendClient::MakeLoginRequest(const std::string& custom_id, const std::string& secret, bool create) const
{
  HttpRequest r;
  r.method = "POST";
  r.path = "/v1/login";
  // This game keeps the secret it is given: from its first sign-in with one, the identifier
  // alone signs in nothing.
  json body{{"custom_id", custom_id}, {"create", create}, {"keeps_secret", true}};
  // Without a secret the field is left out altogether rather than sent as empty text.
  if (!secret.empty()) {
    body["secret"] = secret;
  }
  r.body = Dump(body);
  return r;
}

void BackendClient::Start(std::shared_ptr<Call> call)
{
  // Counted before anything is sent, since a completion may queue its outcome from another thread
  // right away.
  pending_count += 1;
  call->request.timeout_seconds = settings.timeout_seconds;
  call->request.max_response_bytes =
      call->max_response_bytes > 0 ? call->max_response_bytes : settings.max_response_bytes;
  if (!IsOnline()) {
    // The failure goes through the queue too, so on_fail never runs inside the method that started
    // the call.
    auto fail = call->fail;
    const std::string report = call->what + ": the game is offline";
    Deliver([fail, report] { fail(BackendError{0, "offline", report}); });
  } else {
    // Only a call that carries a session may renew it.
    SendCall(call, call->authenticated);
  }
}

// Sends the call for the first time and again after a renewal; `may_renew` is false on the repeat,
// which limits a call to one renewal.
void BackendClient::SendCall(const std::shared_ptr<Call>& call, bool may_renew)
{
  // A copy, so that the repeat starts from a request without a session header and does not carry
  // the old token beside the new one.
  HttpRequest request = call->request;
  HttpTransport* transport = nullptr;
  std::string token;
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->shut_down || !shared->transport) {
      return;
    }
    transport = shared->transport.get();
    if (call->authenticated && !shared->token.empty()) {
      request.headers.emplace_back("Authorization", "Bearer " + shared->token);
    }
    // Read under the same lock as the header, so a body signed for the session matches the token
    // it travels with.
    token = shared->token;
  }
  if (call->body_for_session) {
    request.body = call->body_for_session(token);
  }
  // The transport lives until Shutdown, which stops every completion first, so `this` is alive
  // whenever one of these runs.
  transport->Send(std::move(request),
                  [this, call, may_renew](HttpResponse response) { Finish(call, std::move(response), may_renew); });
}

void BackendError::Log(const std::string& what) const
{
  // The leading `::` below is needed because inside this method plain `Log` means the method
  // itself.
  if (IsOutage()) {
    ::Log::Warning(what + "\n" + report);
  } else {
    ::Log::Error(what + "\n" + report);
  }
}

// Turns a transport answer into one queued outcome, or into a renewal and a repeat. The order
// matters: transport errors first, then an expired session, other statuses, raw bytes, and last
// the JSON checks.
void BackendClient::Finish(const std::shared_ptr<Call>& call, HttpResponse response, bool may_renew)
{
  // Every failure of a call that was sent passes through here, so that the secrets are masked
  // before the report leaves the call.
  auto fail_with = [&](int status, const std::string& code, const std::string& report) {
    auto fail = call->fail;
    BackendError error{status, code, Scrub(call->what + ": " + report, call->secrets)};
    const bool bad_answer = code == "bad_answer";
    // A certificate that does not verify is never a quiet failure, and nothing is retried
    // without the check: the player may be talking to someone who is not our server.
    std::string refused;
    if (response.certificate_refused) {
      refused = "オンライン: サーバー " + settings.GetHost() + " の証明書を確認できません (" +
                response.transport_error + ")。通信しません";
    }
    // Captures by value because Finish has returned by the time Pump runs this; the logging
    // happens on the game thread as well.
    Deliver([fail, error, bad_answer, refused] {
      if (bad_answer) {
        Log::Warning("オンライン: サーバーの応答が契約と違います: " + error.report);
      }
      if (!refused.empty()) {
        Log::Error(refused);
      }
      fail(error);
    });
  };

  if (!response.transport_error.empty()) {
    // An answer over the size limit did arrive, so it is reported as a bad answer and not as a
    // missing one.
    const bool cut = response.transport_error == "too_large";
    fail_with(response.status, cut ? "bad_answer" : "transport",
              cut ? "the answer is larger than " + std::to_string(call->request.max_response_bytes) + " bytes"
                  : "no answer (" + response.transport_error + ")");
    return;
  }

  // A downloaded file is bytes; only an error answer about it is JSON.
  const bool raw_ok = call->raw && response.status >= 200 && response.status < 300;
  // With exceptions off, malformed text gives a discarded value that is not an object. An HTML
  // error page thus still ends as an HTTP failure, and a malformed 2xx answer as "bad_answer".
  const json body = raw_ok ? json() : json::parse(response.body, nullptr, false);
  if (response.status == 401 && call->authenticated && may_renew) {
    std::string identity;
    std::string identity_secret;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      identity = shared->identity;
      identity_secret = shared->identity_secret;
    }
    // Without an earlier sign-in there is nothing to renew, and the 401 falls through to the
    // ordinary HTTP failure below.
    if (!identity.empty()) {
      // The session expired: sign in again under the same identifier, then repeat the call once.
      HttpRequest login = MakeLoginRequest(identity, identity_secret, false);
      login.timeout_seconds = settings.timeout_seconds;
      login.max_response_bytes = settings.max_response_bytes;
      HttpTransport* transport = nullptr;
      {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->shut_down || !shared->transport) {
          // No outcome is queued here, since Deliver would discard it after a shutdown anyway.
          return;
        }
        transport = shared->transport.get();
      }
      transport->Send(std::move(login), [this, call, identity](HttpResponse renewed) {
        const json answer = json::parse(renewed.body, nullptr, false);
        std::string token;
        std::string why;
        if (renewed.transport_error.empty() && renewed.status == 200 && answer.is_object() &&
            ReadString(answer, "token", token, why) && !token.empty()) {
          std::lock_guard<std::mutex> lock(shared->mutex);
          // Another account may have signed in while the renewal was under way; its token must not
          // be overwritten by one for the old identity.
          if (shared->identity == identity) {
            shared->token = token;
          }
        }
        // Whether or not the renewal worked, the repeat gives the call its real outcome.
        SendCall(call, false);
      });
      return;
    }
  }

  if (response.status < 200 || response.status >= 300) {
    // Used when the body names no code of its own, so a 503 without JSON is reported as "HTTP 503
    // http_503", followed by ", retry after 30 s" if the server gave that delay.
    std::string code = "http_" + std::to_string(response.status);
    std::string message;
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
      const json& e = body["error"];
      if (e.contains("code") && e["code"].is_string()) {
        code = e["code"].get<std::string>();
      }
      if (e.contains("message") && e["message"].is_string()) {
        message = e["message"].get<std::string>();
      }
    }
    std::string report = "HTTP " + std::to_string(response.status) + " " + code;
    if (!message.empty()) {
      report += " (" + message + ")";
    }
    if (response.retry_after_seconds > 0) {
      report += ", retry after " + std::to_string(response.retry_after_seconds) + " s";
    }
    fail_with(response.status, code, report);
    return;
  }

  // Must come before the object check: for raw bytes `body` is a null JSON value and would be
  // refused there.
  if (raw_ok) {
    std::function<void()> outcome;
    call->accept_raw(std::move(response.body), outcome);
    Deliver(std::move(outcome));
    return;
  }
  if (!body.is_object()) {
    fail_with(response.status, "bad_answer", "the answer is not a JSON object");
    return;
  }
  std::function<void()> outcome;
  std::string why;
  // Runs on the transport's thread, and for sign-in and transfer opening it also stores the new
  // session.
  if (!call->accept(body, outcome, why)) {
    fail_with(response.status, "bad_answer", why);
    return;
  }
  Deliver(std::move(outcome));
}

// Fills in what calls have in common and leaves the defaults: authenticated, JSON answer, no
// secrets. The caller must set `accept`, or `raw` with `accept_raw`, before Start.
std::shared_ptr<BackendClient::Call> BackendClient::MakeCall(const char* what, const char* method, std::string path,
                                                             std::string body, OnFail on_fail)
{
  auto call = std::make_shared<Call>();
  call->what = what;
  call->request.method = method;
  call->request.path = std::move(path);
  call->request.body = std::move(body);
  call->fail = std::move(on_fail);
  return call;
}

namespace {
using Acceptor = std::function<bool(const json& body, std::function<void()>& outcome, std::string& why)>;

/// Reads the answer into a T with `read` and hands it to on_ok on the game thread.
template <class T>
Acceptor Accept(std::function<bool(const json&, T&, std::string&)> read, std::function<void(const T&)> on_ok)
{
  return [read = std::move(read), on_ok = std::move(on_ok)](const json& body, std::function<void()>& outcome,
                                                            std::string& why) {
    // A fresh value for each answer, so a read that fails halfway leaves nothing behind for the
    // game.
    T value;
    if (!read(body, value, why)) {
      return false;
    }
    outcome = [on_ok, value = std::move(value)] { on_ok(value); };
    return true;
  };
}

/// For answers that carry nothing the game needs ("{}").
Acceptor AcceptAny(std::function<void()> on_ok)
{
  // Finish has already required a 2xx status and a JSON object; the fields are not looked at.
  return [on_ok = std::move(on_ok)](const json&, std::function<void()>& outcome, std::string&) {
    outcome = on_ok;
    return true;
  };
}

// The password becomes part of the path, which is why the callers also list it in the call's
// secrets.
std::string TransferPath(const std::string& password)
{
  return "/v1/transfers/" + SystemServices::EscapeUriData(password);
}
} // namespace

// On success the session is stored for later calls, and on_ok gets the result without the token.
void BackendClient::Login(const std::string& custom_id, bool create, OnOk<BackendLoginResult> on_ok, OnFail on_fail,
                          const std::string& secret)
{
  const HttpRequest login = MakeLoginRequest(custom_id, secret, create);
  auto call = MakeCall("sign-in", "POST", login.path, login.body, std::move(on_fail));
  // The request must go out without an older session's token, and a 401 here must not trigger a
  // renewal.
  call->authenticated = false;
  call->secrets = {custom_id};
  if (!secret.empty()) {
    call->secrets.push_back(secret);
  }
  // The acceptor keeps its own reference to the shared state and needs no pointer to the client.
  std::shared_ptr<Shared> s = shared;
  call->accept = Accept<BackendLoginResult>(
      [s, custom_id, secret](const json& body, BackendLoginResult& result, std::string& why) {
        if (!ReadBool(body, "created", result.created, why)) {
          return false;
        }
        if (!body.contains("token") && !result.created) {
          // Creation asked under an identifier already taken: no session, the caller draws anew.
          return true;
        }
        std::string token;
        // An answer that says "created" but has no token gets this far and is refused as a bad
        // answer.
        if (!ReadString(body, "player_id", result.player_id, why) || !ReadString(body, "token", token, why)) {
          return false;
        }
        if (token.empty()) {
          why = "\"token\" is empty";
          return false;
        }
        if (body.contains("device_secret") && !ReadString(body, "device_secret", result.device_secret, why)) {
          return false;
        }
        result.signed_in = true;
        // Set before the outcome runs, so that whatever the game sends next acts for this account.
        std::lock_guard<std::mutex> lock(s->mutex);
        s->token = token;
        s->identity = custom_id;
        // If the server sends no new device secret, the one used for this sign-in stays valid for
        // renewals.
        s->identity_secret = result.device_secret.empty() ? secret : result.device_secret;
        return true;
      },
      std::move(on_ok));
  Start(std::move(call));
}

// Without keys the request carries no filter; with "a" and "b" the path ends in "?keys=a,b".
void BackendClient::GetData(const std::vector<std::string>& keys, OnOk<std::map<std::string, std::string>> on_ok,
                            OnFail on_fail)
{
  std::string path = "/v1/data";
  if (!keys.empty()) {
    std::string list;
    for (const std::string& k : keys) {
      // Each key is escaped by itself, so that the commas between them remain separators.
      list += (list.empty() ? "" : ",") + SystemServices::EscapeUriData(k);
    }
    path += "?keys=" + list;
  }
  auto call = MakeCall("player data read", "GET", path, "", std::move(on_fail));
  call->accept = Accept<std::map<std::string, std::string>>(
      [](const json& body, std::map<std::string, std::string>& data, std::string& why) {
        const auto it = body.find("data");
        if (it == body.end() || !it->is_object()) {
          why = "\"data\" is missing or not an object";
          return false;
        }
        for (const auto& [key, value] : it->items()) {
          // One value that is not text refuses the whole answer, so the game never receives part
          // of the data as if it were complete.
          if (!value.is_string()) {
            why = "a player-data value is not text";
            return false;
          }
          data.emplace(key, value.get<std::string>());
        }
        return true;
      },
      std::move(on_ok));
  Start(std::move(call));
}

void BackendClient::PutData(const std::string& key, const std::string& value, OnDone on_ok, OnFail on_fail)
{
  auto call = MakeCall("player data write", "PUT", "/v1/data/" + SystemServices::EscapeUriData(key),
                       Dump(json{{"value", value}}), std::move(on_fail));
  call->accept = AcceptAny(std::move(on_ok));
  Start(std::move(call));
}

// on_ok receives the "value" from the answer, not the one passed in.
void BackendClient::PostStat(const std::string& board, int value, OnOk<int> on_ok, OnFail on_fail,
                             std::shared_ptr<const std::vector<uint8_t>> replay)
{
  auto call =
      MakeCall("score post", "POST", "/v1/stats", Dump(json{{"board", board}, {"value", value}}), std::move(on_fail));
  if (replay) {
    // Replaces the plain body made above when the call is sent. It may run twice, once per
    // session, so it shares ownership of the replay bytes until the call is finished.
    call->body_for_session = [board, value, replay](const std::string& token) {
      return Dump(json{{"board", board},
                       {"value", value},
                       {"replay", ReplaySignature::Base64(ReplaySignature::Sign(*replay, token))}});
    };
  }
  call->accept =
      Accept<int>([](const json& body, int& kept, std::string& why) { return ReadInt(body, "value", kept, why); },
                  std::move(on_ok));
  Start(std::move(call));
}

void BackendClient::GetPosts(OnOk<std::vector<BackendPost>> on_ok, OnFail on_fail)
{
  auto call = MakeCall("posts", "GET", "/v1/posts", "", std::move(on_fail));
  call->accept = Accept<std::vector<BackendPost>>(
      [](const json& body, std::vector<BackendPost>& out, std::string& why) {
        const auto list = body.find("posts");
        if (list == body.end() || !list->is_array()) {
          why = "no posts list";
          return false;
        }
        // As with board entries, one malformed post refuses the whole list.
        for (const json& p : *list) {
          BackendPost post;
          if (!p.is_object() || !ReadInt(p, "post", post.post, why) || !ReadString(p, "board", post.board, why) ||
              !ReadInt(p, "value", post.value, why) || !ReadString(p, "status", post.status, why)) {
            return false;
          }
          out.push_back(post);
        }
        return true;
      },
      std::move(on_ok));
  Start(std::move(call));
}

void BackendClient::RemoveEntries(OnOk<int> on_ok, OnFail on_fail)
{
  auto call = MakeCall("board entries removal", "DELETE", "/v1/entries", "", std::move(on_fail));
  call->accept = Accept<int>(
      [](const json& body, int& removed, std::string& why) { return ReadInt(body, "removed", removed, why); },
      std::move(on_ok));
  Start(std::move(call));
}

// `start` and `count` go into the query unchecked; the limits are left to the server.
void BackendClient::GetBoard(const std::string& board, int start, int count, OnOk<std::vector<BackendBoardEntry>> on_ok,
                             OnFail on_fail)
{
  auto call = MakeCall("board page", "GET",
                       BoardPath(board) + "?start=" + std::to_string(start) + "&count=" + std::to_string(count), "",
                       std::move(on_fail));
  call->accept = Accept<std::vector<BackendBoardEntry>>(ReadEntries, std::move(on_ok));
  Start(std::move(call));
}

void BackendClient::GetAround(const std::string& board, int count, OnOk<std::vector<BackendBoardEntry>> on_ok,
                              OnFail on_fail)
{
  auto call = MakeCall("own board entry", "GET", BoardPath(board) + "/around?count=" + std::to_string(count), "",
                       std::move(on_fail));
  call->accept = Accept<std::vector<BackendBoardEntry>>(ReadEntries, std::move(on_ok));
  Start(std::move(call));
}

void BackendClient::GetReplay(int64_t id, OnOk<std::string> on_ok, OnFail on_fail)
{
  auto call = MakeCall("replay download", "GET", "/v1/replays/" + std::to_string(id), "", std::move(on_fail));
  // Applies to 2xx answers only; an error answer is still parsed as JSON for its code and message.
  call->raw = true;
  // Used by Start instead of the settings' general limit.
  call->max_response_bytes = MAX_REPLAY_BYTES;
  call->accept_raw = [on_ok = std::move(on_ok)](std::string body, std::function<void()>& outcome) {
    outcome = [on_ok, body = std::move(body)] { on_ok(body); };
  };
  Start(std::move(call));
}

// on_ok gets the name as the server's answer gives it, so the game should show that one and not
// its input.
void BackendClient::SetName(const std::string& name, OnOk<std::string> on_ok, OnFail on_fail)
{
  auto call = MakeCall("display name", "PUT", "/v1/name", Dump(json{{"name", name}}), std::move(on_fail));
  call->accept = Accept<std::string>(
      [](const json& body, std::string& stored, std::string& why) { return ReadString(body, "name", stored, why); },
      std::move(on_ok));
  Start(std::move(call));
}

void BackendClient::IssueTransfer(const std::string& password, const std::string& snapshot, OnDone on_ok,
                                  OnFail on_fail)
{
  auto call =
      MakeCall("transfer issue", "PUT", TransferPath(password), Dump(json{{"snapshot", snapshot}}), std::move(on_fail));
  call->secrets = {password};
  call->accept = AcceptAny(std::move(on_ok));
  Start(std::move(call));
}

void BackendClient::LookupTransfer(const std::string& password, OnOk<BackendTransferLookup> on_ok, OnFail on_fail)
{
  auto call = MakeCall("transfer lookup", "GET", TransferPath(password), "", std::move(on_fail));
  call->secrets = {password};
  call->accept = Accept<BackendTransferLookup>(
      [](const json& body, BackendTransferLookup& lookup, std::string& why) {
        // A used transfer needs no snapshot in the answer; an unused one without it is refused.
        return ReadBool(body, "used", lookup.used, why) &&
               (lookup.used || ReadString(body, "snapshot", lookup.snapshot, why));
      },
      std::move(on_ok));
  Start(std::move(call));
}

// Also acts as a sign-in: success switches this client to the account behind the transfer, under
// `custom_id`.
void BackendClient::OpenTransfer(const std::string& custom_id, const std::string& password,
                                 OnOk<BackendTransferOpen> on_ok, OnFail on_fail)
{
  auto call = MakeCall("transfer opening", "POST", TransferPath(password) + "/open",
                       Dump(json{{"custom_id", custom_id}}), std::move(on_fail));
  call->authenticated = false;
  call->secrets = {password, custom_id};
  std::shared_ptr<Shared> s = shared;
  call->accept = Accept<BackendTransferOpen>(
      [s, custom_id](const json& body, BackendTransferOpen& open, std::string& why) {
        if (!ReadBool(body, "used", open.used, why)) {
          return false;
        }
        // A used transfer opens nothing, and the current session stays as it was.
        if (open.used) {
          return true;
        }
        std::string token;
        if (!ReadString(body, "snapshot", open.snapshot, why) || !ReadString(body, "token", token, why) ||
            !ReadString(body, "device_secret", open.device_secret, why)) {
          return false;
        }
        // Stricter than Login, where the secret may be missing: here the caller has none to fall
        // back on, and a later renewal needs it.
        if (token.empty() || open.device_secret.empty()) {
          why = "\"token\" or \"device_secret\" is empty";
          return false;
        }
        std::lock_guard<std::mutex> lock(s->mutex);
        s->token = token;
        s->identity = custom_id;
        s->identity_secret = open.device_secret;
        return true;
      },
      std::move(on_ok));
  Start(std::move(call));
}

void BackendClient::MarkTransferUsed(const std::string& password, const std::string& snapshot, OnDone on_ok,
                                     OnFail on_fail)
{
  auto call = MakeCall("transfer used mark", "POST", TransferPath(password) + "/use",
                       Dump(json{{"snapshot", snapshot}}), std::move(on_fail));
  call->secrets = {password};
  call->accept = AcceptAny(std::move(on_ok));
  Start(std::move(call));
}
