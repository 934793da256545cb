/*
 * Carries HTTP requests to one server on a fixed set of worker threads, each making one blocking
 * exchange at a time. A request goes from Send into a shared queue, a worker takes it out and runs
 * it through Exchange, and its callback then runs on that worker's thread. One mutex guards the
 * queue, the stop flag, the count of live workers and the table of clients in use, through which
 * Shutdown can reach a blocked exchange. Once stopping is set, requests still queued or under way
 * end without their callback. Addresses are checked in Create, before a transport exists.
 */
#include "online/desktop/HttplibTransport.h"

#include <httplib.h>
#include <openssl/x509.h>

// Without it httplib takes https addresses for invalid ones, and its library would be built
// another way than its header is read here.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#error "cpp-httplib must be built and used with CPPHTTPLIB_OPENSSL_SUPPORT (its pkg-config flags give it)"
#endif

#include <charconv>
#include <cmath>
#include <regex>
#include <thread>

HttplibTransport::HttplibTransport(std::string server_url_, std::string ca_file_, int worker_count)
    : server_url(std::move(server_url_)), ca_file(std::move(ca_file_))
{
  // The table and the count must be complete before the first thread starts: workers index the
  // table by their own number and count themselves out of `running` as they leave. A worker count
  // of zero or less gives one worker.
  active.assign(static_cast<size_t>(worker_count > 0 ? worker_count : 1), nullptr);
  running = static_cast<int>(active.size());
  for (size_t i = 0; i < active.size(); ++i) {
    workers.emplace_back([this, i] { Work(i); });
  }
}

HttplibTransport::~HttplibTransport()
{
  Shutdown();
}

// `refused` ends up empty when a transport is returned; otherwise it holds the message and the
// result is null.
std::unique_ptr<HttpTransport> HttpTransport::Create(const std::string& server_url, const std::string& ca_file,
                                                     std::string& refused)
{
  refused = HttplibTransport::CheckServerUrl(server_url);
  if (!refused.empty()) {
    return nullptr;
  }
  return std::make_unique<HttplibTransport>(server_url, ca_file);
}

std::string HttplibTransport::CheckServerUrl(const std::string& url)
{
  if (!IsValidServerUrl(url)) {
    return "オンライン: サーバーのアドレス \"" + url + "\" が正しくありません (例: https://example.org)";
  }
  if (url.rfind("https://", 0) == 0) {
    return "";
  }
  // A plain address: only a server on this machine, where nothing crosses a network.
  static const std::regex loopback(R"(^http://(127\.[0-9]+\.[0-9]+\.[0-9]+|\[::1\]|localhost)(:[0-9]{1,5})?/?$)",
                                   std::regex::icase);
  if (std::regex_match(url, loopback)) {
    return "";
  }
  return "オンライン: \"" + url +
         "\" は暗号化されない http のアドレスです。http はこの機械の中のサーバー (127.0.0.1, localhost) "
         "にだけ使えます。https:// のアドレスを指定してください";
}

void HttplibTransport::Send(HttpRequest request, std::function<void(HttpResponse)> done)
{
  std::lock_guard<std::mutex> lock(mutex);
  if (stopping) {
    return;
  }
  jobs.push_back(Job{std::move(request), std::move(done)});
  wake.notify_one();
}

void HttplibTransport::Shutdown()
{
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A repeated call ends here, as when the destructor follows an explicit Shutdown.
    if (stopping && workers.empty()) {
      return;
    }
    stopping = true;
    jobs.clear();
    // Closes the sockets of exchanges under way, so a worker blocked in connect or read returns.
    for (httplib::Client* c : active) {
      if (c != nullptr) {
        c->stop();
      }
    }
    wake.notify_all();
  }
  // A worker may be between taking its job and opening its socket, where stop() has nothing to
  // close yet: keep stopping until every worker has seen the flag.
  for (;;) {
    {
      // The lock is dropped between rounds because a leaving worker needs it to lower `running`.
      std::lock_guard<std::mutex> lock(mutex);
      if (running == 0) {
        break;
      }
      for (httplib::Client* c : active) {
        if (c != nullptr) {
          c->stop();
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (std::thread& t : workers) {
    if (t.joinable()) {
      t.join();
    }
  }
  workers.clear();
}

void HttplibTransport::Work(size_t index)
{
  // Counts the worker out on every way out of Work. It is declared outside the locked scopes, so
  // their locks are released before its destructor takes the same mutex.
  struct Leaving
  {
    HttplibTransport* t;
    ~Leaving()
    {
      std::lock_guard<std::mutex> lock(t->mutex);
      t->running -= 1;
    }
  } leaving{this};
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [&] { return stopping || !jobs.empty(); });
      if (stopping) {
        return;
      }
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    HttpResponse response = Exchange(job.request, index);
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping) {
        return; // shut down meanwhile: the outcome is dropped
      }
    }
    // Called without the mutex, so the callback may call Send. It must not call Shutdown, which
    // would wait for this very worker to leave.
    job.done(std::move(response));
  }
}

HttpResponse HttplibTransport::Exchange(const HttpRequest& request, size_t index)
{
  HttpResponse out;
  httplib::Client client(server_url);
  if (!client.is_valid()) {
    out.transport_error = "the server address is not usable";
    return out;
  }
  // A timeout of 2.5 becomes 2 s and 500000 µs; zero or less means 10 s. Connecting, reading and
  // writing each get the full time, so an exchange can last longer than that.
  const double t = request.timeout_seconds > 0.0 ? request.timeout_seconds : 10.0;
  const auto sec = static_cast<time_t>(t);
  const auto usec = static_cast<time_t>(std::lround((t - static_cast<double>(sec)) * 1e6));
  client.set_connection_timeout(sec, usec);
  client.set_read_timeout(sec, usec);
  client.set_write_timeout(sec, usec);
  client.set_keep_alive(false);
  // Headers and body leave in two writes; without this the body waits for the first one's
  // delayed acknowledgement (40 ms on Linux).
  client.set_tcp_nodelay(true);
  const bool secure = server_url.rfind("https://", 0) == 0;
  if (secure) {
    client.enable_server_certificate_verification(true);
    if (!ca_file.empty()) {
      client.set_ca_cert_path(ca_file);
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Flag check and registration share one lock: either this worker sees the stop, or Shutdown
    // finds the client in the table.
    if (stopping) {
      out.transport_error = "shut down";
      return out;
    }
    active[index] = &client;
  }

  httplib::Request req;
  req.method = request.method;
  req.path = request.path;
  for (const auto& [name, value] : request.headers) {
    req.set_header(name, value);
  }
  if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
    req.set_header("Content-Type", "application/json; charset=utf-8");
    req.body = request.body;
  }
  std::string body;
  bool too_large = false;
  const size_t limit = request.max_response_bytes;
  req.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
    // With a limit of 1000 and 900 bytes held, a chunk of 100 is kept and one of 101 ends the
    // exchange.
    if (body.size() + size > limit) {
      too_large = true;
      return false;
    }
    body.append(data, size);
    return true;
  };

  httplib::Response res;
  httplib::Error error = httplib::Error::Success;
  const bool ok = client.send(req, res, error);
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The client lives on this stack frame, so its pointer has to leave the table before the
    // function returns.
    active[index] = nullptr;
  }
  // Tested before `ok`, since refusing a chunk also makes send fail and would be reported as a
  // plain cancellation.
  if (too_large) {
    out.transport_error = "too_large";
    return out;
  }
  if (!ok) {
    out.transport_error = httplib::to_string(error);
    if (error == httplib::Error::SSLServerVerification) {
      const long why = client.get_openssl_verify_result();
      out.certificate_refused = true;
      out.transport_error =
          why != X509_V_OK ? X509_verify_cert_error_string(why) : "the certificate is not for this server's name";
    } else if (error == httplib::Error::SSLLoadingCerts) {
      out.certificate_refused = true;
      out.transport_error = ca_file.empty() ? "the system's certificate store cannot be read"
                                            : "the certificate authority file cannot be read: " + ca_file;
    }
    return out;
  }
  // An answer with any status, 404 or 500 included, counts as a completed exchange and leaves
  // transport_error unset.
  out.status = res.status;
  out.body = std::move(body);
  if (res.status == 429 && res.has_header("Retry-After")) {
    const std::string v = res.get_header_value("Retry-After");
    // "120" gives 120; a value that does not start with a number, such as an HTTP date, leaves the
    // field as it was.
    std::from_chars(v.data(), v.data() + v.size(), out.retry_after_seconds);
  }
  return out;
}
