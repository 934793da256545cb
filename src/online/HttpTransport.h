#pragma once
// The small interface under the backend client: one HTTP exchange, started on the game thread
// and finished wherever the transport likes (a worker thread on the desktop, the browser's event
// loop on the web). The desktop build puts HttplibTransport underneath (src/online/desktop/), the
// browser's build the page's own requests (src/online/web/); tests may put their own.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest
{
  std::string method;                                       ///< "GET", "POST", "PUT", "DELETE"
  std::string path;                                         ///< path and query, already encoded
  std::vector<std::pair<std::string, std::string>> headers; ///< besides Content-Type
  std::string body;                                         ///< JSON text, empty for none
  double timeout_seconds = 10.0;                            ///< for connecting, and for each read and write
  size_t max_response_bytes = 2u * 1024u * 1024u;           ///< a longer answer is cut off as a failure
};

struct HttpResponse
{
  int status = 0;                   ///< 0 when no answer arrived (see transport_error)
  std::string body;                 ///< the answer's body
  std::string transport_error;      ///< why no (whole) answer arrived; empty when one did
  int retry_after_seconds = 0;      ///< the Retry-After header of a 429, else 0
  bool certificate_refused = false; ///< the server's certificate could not be verified (see transport_error)
};

class HttpTransport
{
public:
  virtual ~HttpTransport() = default;

  /// Starts one exchange and returns at once; it never waits for the network. `done` is called
  /// exactly once, on any thread, with the answer or the reason there is none, unless the
  /// transport is shut down first (then it may be called with a transport error or not at all).
  virtual void Send(HttpRequest request, std::function<void(HttpResponse)> done) = 0;

  /// Cancels what is in flight and stops the transport's threads; no `done` runs after it
  /// returns. Called once, on the game thread, when the application quits.
  virtual void Shutdown() = 0;

  /// False when answers arrive only after the caller has returned to the platform's event loop
  /// (a browser's requests): waiting for them in a loop would only stall. Such a transport's
  /// exchanges still under way at Shutdown finish on their own, their answers dropped.
  virtual bool AnswersWhileWaiting() const { return true; }

  /// The platform's own transport to `server_url` (https verified against the system's store,
  /// or against the authorities in `ca_file` when not empty); null, with the reason for the log
  /// in `refused`, when the address is not one it may use. Defined by the platform's build
  /// (desktop/: plain http only to this machine; web/: the page's own origin, whose https the
  /// browser checks).
  static std::unique_ptr<HttpTransport> Create(const std::string& server_url, const std::string& ca_file,
                                               std::string& refused);

  /// True when `url` is an http or https address of a host with an optional port and no path.
  static bool IsValidServerUrl(const std::string& url);
};
