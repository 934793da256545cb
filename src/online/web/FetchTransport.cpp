// The browser's transport: each exchange is one request of the page's own (emscripten's fetch),
// started on the game thread and answered there from the page's event loop between frames, so
// nothing waits for the network. Same origin as the page when the server is the page's.

#include "online/HttpTransport.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
class FetchTransport : public HttpTransport
{
public:
  explicit FetchTransport(std::string server_url) : m_server_url(std::move(server_url))
  {
    while (!m_server_url.empty() && m_server_url.back() == '/') {
      m_server_url.pop_back();
    }
  }
  ~FetchTransport() override { Shutdown(); }

  bool AnswersWhileWaiting() const override { return false; }

  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override
  {
    if (m_state->stopped) {
      return;
    }
    Exchange* exchange = new Exchange{m_state, std::move(request), std::move(done), {}};
    // The header list the fetch reads: name, value, ..., null; kept alive with the exchange.
    exchange->header_texts.push_back("Content-Type");
    exchange->header_texts.push_back("application/json");
    for (const auto& [name, value] : exchange->request.headers) {
      exchange->header_texts.push_back(name);
      exchange->header_texts.push_back(value);
    }
    for (const std::string& text : exchange->header_texts) {
      exchange->headers.push_back(text.c_str());
    }
    exchange->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, exchange->request.method.c_str(), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = exchange->headers.data();
    if (!exchange->request.body.empty()) {
      attr.requestData = exchange->request.body.data();
      attr.requestDataSize = exchange->request.body.size();
    }
    attr.timeoutMSecs = static_cast<unsigned long>(exchange->request.timeout_seconds * 1000.0);
    attr.userData = exchange;
    attr.onsuccess = &FetchTransport::OnDone;
    attr.onerror = &FetchTransport::OnDone;
    emscripten_fetch(&attr, (m_server_url + exchange->request.path).c_str());
  }

  void Shutdown() override
  {
    // Requests under way are left to finish (the backup sent at quit among them): the page goes
    // on after the program's loop. Their answers are dropped.
    m_state->stopped = true;
  }

private:
  // What outlives the transport: an exchange finishing after Shutdown (or after the transport
  // is gone) reads here that its answer is no longer wanted.
  struct State
  {
    bool stopped = false;
  };

  struct Exchange
  {
    std::shared_ptr<State> state;
    HttpRequest request;
    std::function<void(HttpResponse)> done;
    std::vector<std::string> header_texts;
    std::vector<const char*> headers;
  };

  static void OnDone(emscripten_fetch_t* fetch)
  {
    Exchange* exchange = static_cast<Exchange*>(fetch->userData);
    if (exchange->state->stopped) {
      emscripten_fetch_close(fetch);
      delete exchange;
      return;
    }
    HttpResponse response;
    if (fetch->status == 0) {
      // The page's request never got an answer: no network, refused, or timed out.
      response.transport_error = "no answer from the server";
    } else if (fetch->numBytes > exchange->request.max_response_bytes) {
      response.transport_error =
          "the answer is longer than " + std::to_string(exchange->request.max_response_bytes) + " bytes";
    } else {
      response.status = fetch->status;
      response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
      if (response.status == 429) {
        response.retry_after_seconds = ReadRetryAfter(fetch);
      }
    }
    emscripten_fetch_close(fetch);
    std::function<void(HttpResponse)> done = std::move(exchange->done);
    delete exchange;
    done(std::move(response));
  }

  static int ReadRetryAfter(emscripten_fetch_t* fetch)
  {
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    std::string headers(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
    // Lines of "name: value"; the name in any case.
    for (size_t start = 0; start < headers.size();) {
      size_t end = headers.find('\n', start);
      if (end == std::string::npos) {
        end = headers.size();
      }
      const std::string line = headers.substr(start, end - start);
      start = end + 1;
      const size_t colon = line.find(':');
      if (colon == std::string::npos) {
        continue;
      }
      std::string name = line.substr(0, colon);
      for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      if (name == "retry-after") {
        return std::max(0, std::atoi(line.c_str() + colon + 1));
      }
    }
    return 0;
  }

  std::string m_server_url;
  std::shared_ptr<State> m_state = std::make_shared<State>();
};
} // namespace

std::unique_ptr<HttpTransport> HttpTransport::Create(const std::string& server_url, const std::string& ca_file,
                                                     std::string& refused)
{
  (void)ca_file; // the browser checks the page's certificate itself
  if (!IsValidServerUrl(server_url)) {
    refused = "オンライン: サーバーのアドレス \"" + server_url + "\" が正しくありません";
    return nullptr;
  }
  return std::make_unique<FetchTransport>(server_url);
}
