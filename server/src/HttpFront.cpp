/*
 * Serves HTTP with one socket thread that owns the connections and a fixed set of request threads
 * that run the handlers. The socket thread waits on epoll, gathers a request whole in memory while
 * holding it to the limits, and queues it as a job. A request thread runs httplib's router over
 * that memory and queues the answer, and an eventfd wakes the socket thread to send it.
 * Connections belong to the socket thread alone and need no lock; only the two queues and the stop
 * flag of the workers are shared under the mutex. Bind comes first, then Run, which blocks until
 * Stop is called.
 */
#include "HttpFront.h"

#include "Log.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {
using Clock = std::chrono::steady_clock;

// These two ids travel in the epoll event data in place of a connection id. Connection ids start
// at 2, so the three kinds of event cannot be confused.
constexpr uint64_t LISTEN_ID = 0;
constexpr uint64_t WAKE_ID = 1;

/// httplib's router and request parser, run over a request already read whole.
class RequestRouter : public httplib::Server
{
public:
  // Opens httplib's protected entry point to the request threads. `closed` is set by the router
  // when the connection must not be kept after this answer.
  bool Process(httplib::Stream& stream, bool close, bool& closed)
  {
    return process_request(stream, close, closed, nullptr);
  }
};

/// One request in memory as the router reads it, and the answer it writes.
class MemoryStream : public httplib::Stream
{
public:
  MemoryStream(const std::string& input, const std::string& ip, int port) : input(input), ip(ip), port(port) {}

  bool is_readable() const override { return at < input.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override
  {
    // Clamped to what is left, so at the end of the request this returns 0, which the parser takes
    // as the end of the stream instead of waiting for more.
    const size_t n = std::min(size, input.size() - at);
    std::memcpy(ptr, input.data() + at, n);
    at += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override
  {
    output.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip_out, int& port_out) const override
  {
    ip_out = ip;
    port_out = port;
  }
  void get_local_ip_and_port(std::string& ip_out, int& port_out) const override
  {
    ip_out.clear();
    port_out = 0;
  }
  socket_t socket() const override { return INVALID_SOCKET; }

  std::string output;

private:
  // Only a reference: the request text must outlive the stream. Work keeps it in its job until the
  // router has returned.
  const std::string& input;
  size_t at = 0;
  std::string ip;
  int port;
};

/// A complete answer made here, for requests the router never sees; the connection closes.
std::string Canned(int status, const char* reason, const char* code, const char* message, bool retry = false)
{
  // The texts go into the JSON as they are, without escaping, so `code` and `message` must hold no
  // quotes, backslashes or control characters.
  const std::string body = std::string(R"({"error":{"code":")") + code + R"(","message":")" + message + "\"}}";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/json; charset=utf-8\r\nConnection: close\r\n" +
         (retry ? "Retry-After: 1\r\n" : "") + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string BusyAnswer()
{
  return Canned(503, "Service Unavailable", "unavailable", "the server is busy; try again later", true);
}

// Compares without regard to case, but only `a` is lowered: `b` must already be in lower case, or
// nothing matches.
bool SameText(const std::string& a, const char* b)
{
  return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == y;
         });
}

/// The peer's address as text; an IPv4 peer on an IPv6 socket is written the IPv4 way.
std::string PeerAddress(const sockaddr_storage& peer, int& port)
{
  char text[INET6_ADDRSTRLEN] = "";
  if (peer.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(peer);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
    port = ntohs(v4.sin_port);
  } else if (peer.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(peer);
    port = ntohs(v6.sin6_port);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      // The last four of the sixteen bytes hold the IPv4 address. Writing it the IPv4 way gives a
      // client the same text on either kind of socket, and the cap per address and the list of
      // unlimited addresses compare that text.
      inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof(text));
    } else {
      inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
    }
  }
  return text;
}
} // namespace

// The state and the loop behind HttpFront. A connection goes from READING to WORKING to WRITING,
// then back to READING or on to CLOSING; a refusal made here skips WORKING.
struct HttpFront::Impl
{
  enum class eState
  {
    TYPE_READING = 0, ///< waiting for a request or reading one
    TYPE_WORKING = 1, ///< its request is queued or with a request thread
    TYPE_WRITING = 2, ///< its answer is going out
    TYPE_CLOSING = 3, ///< answered for the last time; what the client still sends is read away
  };
  // One client as the socket thread sees it. `deadline` is set anew at each change of phase, and
  // Sweep closes the connection once it has passed, except while a request thread has its request.
  struct Connection
  {
    int fd = -1;
    std::string ip;
    int port = 0;
    eState state = eState::TYPE_READING;
    std::string input;
    size_t scanned = 0;   ///< bytes of `input` searched for the end of the headers
    size_t head_size = 0; ///< 0 until the headers are complete
    size_t body_size = 0;
    size_t reserved = 0; ///< of the memory budget
    Clock::time_point deadline;
    std::string output;
    size_t written = 0;
    bool close_after = false;
    int served = 0;
    size_t discarded = 0;
    bool peer_done = false; ///< the client has closed its side
  };
  // A request cut loose from its connection: it holds copies, so a request thread never touches
  // the connections map.
  struct Job
  {
    uint64_t id = 0;
    std::string request;
    std::string ip;
    int port = 0;
    bool close = false;
    // When the job was queued; Work refuses it once it has waited longer than `queue_seconds`.
    Clock::time_point ready;
  };
  struct Result
  {
    uint64_t id = 0;
    std::string answer;
    bool close = false;
  };

  Impl(const Limits& limits, Counters& counters) : limits(limits), counters(counters) {}

  Limits limits;
  Counters& counters;
  RequestRouter router;
  int listen_fd = -1;
  int epoll_fd = -1;
  int wake_fd = -1;
  // Set by Stop and read by both the socket thread and the request threads, hence atomic.
  std::atomic<bool> stopping{false};

  // The socket thread's own state.
  std::unordered_map<uint64_t, Connection> connections;
  std::unordered_map<std::string, int> per_address;
  // Counted up and not reused, unlike descriptor numbers, which the system hands out again after a
  // close. An id kept in an event or a Result therefore cannot reach a later connection.
  uint64_t next_id = 2;
  // The sum of `reserved` over all connections. Whatever changes one must change the other, or the
  // memory budget drifts.
  size_t reserved = 0;
  Clock::time_point accept_paused_until;
  Clock::time_point next_report;
  int64_t reported_refusals = 0;

  // Shared with the request threads.
  std::mutex mutex;
  // Waited on with `mutex`, which guards `jobs`, `results` and `workers_stop`.
  std::condition_variable wake_workers;
  std::deque<Job> jobs;
  std::deque<Result> results;
  bool workers_stop = false;
  std::vector<std::thread> workers;

  // Adds or changes a descriptor in epoll. Events are level-triggered: they come back for as long
  // as data or room is there, so a handler may stop half way and go on at the next round.
  void Watch(int fd, uint64_t id, uint32_t events, int op)
  {
    epoll_event e{};
    e.events = events;
    e.data.u64 = id;
    epoll_ctl(epoll_fd, op, fd, &e);
  }

  // Releases all a connection holds: descriptor, memory reservation and its place under both caps.
  // An unknown id is ignored. References to the connection are dead afterwards, so callers return
  // at once or look the id up again.
  void Close(uint64_t id)
  {
    auto it = connections.find(id);
    if (it == connections.end()) {
      return;
    }
    Connection& c = it->second;
    epoll_ctl(epoll_fd, EPOLL_CTL_DEL, c.fd, nullptr);
    close(c.fd);
    reserved -= c.reserved;
    if (--per_address[c.ip] == 0) {
      per_address.erase(c.ip);
    }
    connections.erase(it);
    --counters.open;
  }

  // For a socket not yet in the map, so no counter of open connections is touched. One attempt to
  // send without waiting: a client that cannot take the answer just sees the close.
  void Refuse(int fd)
  {
    const std::string answer = BusyAnswer();
    send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(fd);
  }

  void Accept()
  {
    const auto now = Clock::now();
    if (now < accept_paused_until) {
      return;
    }
    for (;;) {
      sockaddr_storage peer{};
      socklen_t size = sizeof(peer);
      const int fd = accept4(listen_fd, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          // Out of descriptors: the waiting connections stay in the backlog a moment.
          Log::Warn("cannot accept connections: out of file descriptors");
          accept_paused_until = now + std::chrono::milliseconds(100);
          // With no events asked for, the listener stays quiet. Left armed, the waiting
          // connections would wake epoll at once each time and spin the loop; Sweep arms it again
          // when the pause is over.
          Watch(listen_fd, LISTEN_ID, 0, EPOLL_CTL_MOD);
        }
        // The usual way out: the socket does not block, so an empty backlog ends the loop with
        // EAGAIN.
        return;
      }
      int port = 0;
      std::string ip = PeerAddress(peer, port);
      const bool unlimited = std::find(limits.unlimited_addresses.begin(), limits.unlimited_addresses.end(), ip) !=
                             limits.unlimited_addresses.end();
      if (counters.open.load() >= limits.max_connections) {
        ++counters.refused_total_cap;
        Refuse(fd);
        continue;
      }
      auto at = per_address.find(ip);
      // An unlimited address is freed from this cap only; the total cap above has already been
      // applied to it.
      if (!unlimited && at != per_address.end() && at->second >= limits.max_connections_per_address) {
        ++counters.refused_address_cap;
        Refuse(fd);
        continue;
      }
      const int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
      const uint64_t id = next_id++;
      Connection& c = connections[id];
      c.fd = fd;
      c.ip = ip;
      c.port = port;
      c.deadline = now + std::chrono::seconds(limits.idle_seconds);
      ++per_address[ip];
      ++counters.open;
      ++counters.accepted;
      Watch(fd, id, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
    }
  }

  /// Answers from here and closes once the answer is out.
  void Answer(uint64_t id, std::string answer)
  {
    Connection& c = connections[id];
    // Anything else the client sent is dropped, because no further request is read on this
    // connection. The descriptor must be in epoll here, since Write changes its events and does
    // not add it.
    c.input.clear();
    c.close_after = true;
    c.output = std::move(answer);
    c.written = 0;
    c.state = eState::TYPE_WRITING;
    c.deadline = Clock::now() + std::chrono::seconds(limits.write_seconds);
    Write(id);
  }

  /// Checks the headers of a request: its body size, and whether the client waits for a go-ahead
  /// before sending the body. Returns the refusal to send, or the empty text.
  std::string ReadHead(Connection& c)
  {
    bool has_length = false;
    // Starts after the request line and ends at the blank line. For "GET / HTTP/1.1", "Host: a"
    // and the blank line, `head_size` is 27: the first header starts at 16, the next step lands on
    // 25, which is `head_size` - 2, and the loop ends.
    size_t line_start = c.input.find("\r\n") + 2;
    while (line_start < c.head_size - 2) {
      const size_t line_end = c.input.find("\r\n", line_start);
      const std::string line = c.input.substr(line_start, line_end - line_start);
      const size_t colon = line.find(':');
      std::string name = line.substr(0, colon == std::string::npos ? line.size() : colon);
      std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
      // A value of blanks only becomes empty: the first search finds nothing and everything is
      // erased, and the second then erases from 0.
      value.erase(0, value.find_first_not_of(" \t"));
      value.erase(value.find_last_not_of(" \t") + 1);
      if (SameText(name, "content-length")) {
        // Twelve digits at most keep `stoull` from overflowing. A repeated length is accepted when
        // it is the same number; two different ones would leave the end of the body undecided.
        if (value.empty() || value.size() > 12 || value.find_first_not_of("0123456789") != std::string::npos ||
            (has_length && std::stoull(value) != c.body_size)) {
          return Canned(400, "Bad Request", "bad_request", "the request could not be read");
        }
        has_length = true;
        c.body_size = std::stoull(value);
      } else if (SameText(name, "transfer-encoding")) {
        // The end of a body is found by counting bytes only, so a chunked body could not be told
        // from the request after it.
        return Canned(411, "Length Required", "bad_request", "send the body with a Content-Length");
      } else if (SameText(name, "expect") && SameText(value, "100-continue")) {
        // The go-ahead is given here and the header dropped, so that the router does not give a
        // second one into the answer.
        c.input.erase(line_start, line_end + 2 - line_start);
        // The headers have become shorter by one line, and `head_size` must follow, or the body
        // would be cut at the wrong place.
        c.head_size -= line_end + 2 - line_start;
        static const char CONTINUE[] = "HTTP/1.1 100 Continue\r\n\r\n";
        if (c.body_size <= limits.body_limit) {
          send(c.fd, CONTINUE, sizeof(CONTINUE) - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        // The erase has moved the next header to `line_start`, so stepping on would skip it.
        continue;
      }
      line_start = line_end + 2;
    }
    if (c.body_size > limits.body_limit) {
      return Canned(413, "Payload Too Large", "too_large", "the request body is over the limit");
    }
    // The whole announced body is set aside before it arrives, so that many uploads at once cannot
    // outgrow the budget together. TakeResults gives the share back when the answer is ready,
    // Close when the connection ends earlier.
    if (reserved + c.body_size > limits.memory_budget) {
      ++counters.over_budget;
      return BusyAnswer();
    }
    c.reserved = c.body_size;
    reserved += c.reserved;
    return "";
  }

  /// Moves a reading connection on with what it has read: a request complete goes to the
  /// request threads.
  void Advance(uint64_t id)
  {
    Connection& c = connections[id];
    const auto now = Clock::now();
    if (c.head_size == 0) {
      // The blank line may be split between two reads, so the search steps back three bytes. With
      // 100 bytes scanned and the first three of the four marks at 97 to 99, it starts at 97 and
      // finds the whole mark.
      const size_t from = c.scanned >= 3 ? c.scanned - 3 : 0;
      const size_t end = c.input.find("\r\n\r\n", from);
      c.scanned = c.input.size();
      if (end == std::string::npos) {
        // Checked without the end in sight too, or a client that never ends its headers would grow
        // `input` without bound.
        if (c.input.size() > limits.header_limit) {
          Answer(id, Canned(431, "Request Header Fields Too Large", "bad_request", "the request headers are too long"));
        }
        return;
      }
      c.head_size = end + 4;
      if (c.head_size > limits.header_limit) {
        Answer(id, Canned(431, "Request Header Fields Too Large", "bad_request", "the request headers are too long"));
        return;
      }
      // Stays 0 when there is no Content-Length: such a request is complete with its headers.
      c.body_size = 0;
      const std::string refusal = ReadHead(c);
      if (!refusal.empty()) {
        Answer(id, refusal);
        return;
      }
      c.deadline = now + std::chrono::seconds(limits.body_seconds);
    }
    if (c.input.size() < c.head_size + c.body_size) {
      return;
    }
    Job job;
    job.id = id;
    job.request = c.input.substr(0, c.head_size + c.body_size);
    // Bytes beyond this request belong to the next one and stay. With 200 bytes of headers, a body
    // of 50 and 300 bytes read, the job takes 250 and 50 wait until Write has sent the answer.
    c.input.erase(0, c.head_size + c.body_size);
    job.ip = c.ip;
    job.port = c.port;
    // The connection ends with this answer when it has served its share of requests, when the
    // server is stopping, or when the client has closed its side and left nothing more to answer.
    job.close = ++c.served >= limits.keep_alive_requests || stopping || (c.peer_done && c.input.empty());
    job.ready = now;
    c.head_size = 0;
    c.scanned = 0;
    c.state = eState::TYPE_WORKING;
    // Nothing more is read until the answer is out; a client that hangs up meanwhile is found
    // when the answer is written.
    epoll_ctl(epoll_fd, EPOLL_CTL_DEL, c.fd, nullptr);
    ++counters.requests;
    {
      std::lock_guard<std::mutex> lock(mutex);
      jobs.push_back(std::move(job));
    }
    wake_workers.notify_one();
  }

  // Takes in what has arrived and passes it to Advance. The connection may be closed or answered
  // in there, so nothing after that call uses `c`.
  void Read(uint64_t id)
  {
    Connection& c = connections[id];
    const bool was_empty = c.input.empty();
    char buffer[65536];
    // At most 1 MiB at one go, so that one fast sender does not hold up the others.
    for (int round = 0; round < 16; ++round) {
      const ssize_t n = recv(c.fd, buffer, sizeof(buffer), 0);
      if (n > 0) {
        c.input.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n == 0) {
        c.peer_done = true;
      } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        Close(id);
        return;
      }
      break;
    }
    if (was_empty && !c.input.empty()) {
      // The time for the headers runs from the first byte and is not renewed by later ones, so a
      // client sending a byte now and then gains no time. Advance replaces it once the headers are
      // complete.
      c.deadline = Clock::now() + std::chrono::seconds(limits.header_seconds);
    }
    if (!c.input.empty()) {
      Advance(id);
    }
    // A client that has stopped sending gets the answer to a request it completed, nothing more.
    auto it = connections.find(id);
    if (it != connections.end() && it->second.peer_done && it->second.state == eState::TYPE_READING) {
      Close(id);
    }
  }

  // Sends as much as the socket takes and leaves the rest to the next EPOLLOUT. When all is out,
  // the connection either starts closing or goes back to reading. It can call itself through
  // Advance and Answer, but only once, since Answer sets `close_after`.
  void Write(uint64_t id)
  {
    Connection& c = connections[id];
    while (c.written < c.output.size()) {
      const ssize_t n = send(c.fd, c.output.data() + c.written, c.output.size() - c.written, MSG_NOSIGNAL);
      if (n > 0) {
        c.written += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        Watch(c.fd, id, EPOLLOUT, EPOLL_CTL_MOD);
        return;
      }
      Close(id);
      return;
    }
    if (c.close_after || stopping) {
      // Half-close, and read away what the client still sends (the body of a refused upload):
      // closing with unread input would reset the connection, and the client could lose the
      // answer or fail in the middle of its upload instead of reading it.
      shutdown(c.fd, SHUT_WR);
      c.state = eState::TYPE_CLOSING;
      c.output.clear();
      c.input.clear();
      c.deadline = Clock::now() + std::chrono::seconds(std::min(limits.body_seconds, 5));
      Watch(c.fd, id, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_MOD);
      return;
    }
    c.output.clear();
    c.written = 0;
    c.state = eState::TYPE_READING;
    c.deadline = Clock::now() + std::chrono::seconds(c.input.empty() ? limits.idle_seconds : limits.header_seconds);
    Watch(c.fd, id, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_MOD);
    // A following request may already be in `input`. Epoll reports only bytes still in the socket,
    // so without this call that request could lie there until its deadline.
    if (!c.input.empty()) {
      Advance(id);
    }
    auto it = connections.find(id);
    if (it != connections.end() && it->second.peer_done && it->second.state == eState::TYPE_READING) {
      Close(id);
    }
  }

  // Reads and drops until the client closes, the socket fails or twice the body limit has gone by;
  // a client that merely stays silent is ended by Sweep through the deadline.
  void Discard(uint64_t id)
  {
    Connection& c = connections[id];
    char buffer[65536];
    for (int round = 0; round < 16; ++round) {
      const ssize_t n = recv(c.fd, buffer, sizeof(buffer), 0);
      if (n > 0) {
        c.discarded += static_cast<size_t>(n);
        if (c.discarded > 2 * limits.body_limit) {
          Close(id);
          return;
        }
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        Close(id);
      }
      return;
    }
  }

  void TakeResults()
  {
    // Reading sets the eventfd back to 0. Several wake-ups may have merged into one, so all
    // waiting results are taken, not one for each event.
    uint64_t count = 0;
    (void)!::read(wake_fd, &count, sizeof(count));
    std::deque<Result> ready;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Swapped out so that the lock is held for a moment only, not while answers are being sent.
      ready.swap(results);
    }
    for (Result& r : ready) {
      auto it = connections.find(r.id);
      if (it == connections.end()) {
        continue;
      }
      Connection& c = it->second;
      reserved -= c.reserved;
      c.reserved = 0;
      c.output = std::move(r.answer);
      c.written = 0;
      c.close_after = r.close;
      c.state = eState::TYPE_WRITING;
      c.deadline = Clock::now() + std::chrono::seconds(limits.write_seconds);
      // Added, not changed, because Advance took the descriptor out of epoll. It must be back
      // before Write, which only changes its events.
      Watch(c.fd, r.id, EPOLLOUT, EPOLL_CTL_ADD);
      Write(r.id);
    }
  }

  // Runs after each round of events, so about every 100 ms even when nothing happens. Connections
  // in WORKING are left alone: their deadline is an old one, and their answer is still to come.
  void Sweep()
  {
    const auto now = Clock::now();
    // Collected first, because Close erases from the map that the loop walks over.
    std::vector<uint64_t> late;
    for (const auto& [id, c] : connections) {
      if (c.state != eState::TYPE_WORKING && c.deadline <= now) {
        late.push_back(id);
      }
    }
    for (uint64_t id : late) {
      // A quiet connection between requests is closed as keep-alive ends; the rest are counted.
      const Connection& c = connections[id];
      if ((c.state == eState::TYPE_READING && !c.input.empty()) || c.state == eState::TYPE_WRITING) {
        ++counters.timed_out;
      }
      Close(id);
    }
    // The default time point stands for "not paused".
    if (accept_paused_until != Clock::time_point() && now >= accept_paused_until) {
      accept_paused_until = Clock::time_point();
      Watch(listen_fd, LISTEN_ID, EPOLLIN, EPOLL_CTL_MOD);
    }
    const int64_t refusals = counters.refused_total_cap + counters.refused_address_cap + counters.over_budget;
    // Logs only when the sum has changed, and at most once in ten seconds, so a flood of refusals
    // does not flood the log.
    if (refusals != reported_refusals && now >= next_report) {
      Log::Warn("connections refused so far: " + std::to_string(counters.refused_total_cap.load()) +
                " over the total cap, " + std::to_string(counters.refused_address_cap.load()) +
                " over the cap per address, " + std::to_string(counters.over_budget.load()) +
                " over the memory budget");
      reported_refusals = refusals;
      next_report = now + std::chrono::seconds(10);
    }
  }

  // The life of a request thread: take a job, answer it, hand the answer over and wake the socket
  // thread.
  void Work()
  {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake_workers.wait(lock, [&] { return workers_stop || !jobs.empty(); });
        // Woken with an empty queue means `workers_stop` is set. Jobs still queued at that time
        // are worked off before the thread ends.
        if (jobs.empty()) {
          return;
        }
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      Result result;
      result.id = job.id;
      if (Clock::now() - job.ready > std::chrono::seconds(limits.queue_seconds)) {
        // The client is about to give up: it gets a quick refusal instead of a late answer.
        ++counters.queue_dropped;
        result.answer = BusyAnswer();
        result.close = true;
      } else {
        MemoryStream stream(job.request, job.ip, job.port);
        bool closed = false;
        const bool ok = router.Process(stream, job.close || stopping, closed);
        result.answer = std::move(stream.output);
        result.close = closed || !ok || job.close || stopping;
        // The router may return without writing anything. The client still gets an answer, instead
        // of a connection that goes quiet.
        if (result.answer.empty()) {
          result.answer = Canned(400, "Bad Request", "bad_request", "the request could not be read");
        }
      }
      {
        // The result is queued before the eventfd is written, so the socket thread finds it when
        // it wakes.
        std::lock_guard<std::mutex> lock(mutex);
        results.push_back(std::move(result));
      }
      const uint64_t one = 1;
      (void)!::write(wake_fd, &one, sizeof(one));
    }
  }

  // Tells whether an answer is still owed. CLOSING does not count, as there the answer has already
  // been handed to the system.
  bool AnyInFlight() const
  {
    for (const auto& [id, c] : connections) {
      if (c.state == eState::TYPE_WORKING || c.state == eState::TYPE_WRITING) {
        return true;
      }
    }
    return false;
  }

  void Loop()
  {
    for (int i = 0; i < limits.threads; ++i) {
      workers.emplace_back([this] { Work(); });
    }
    Watch(listen_fd, LISTEN_ID, EPOLLIN, EPOLL_CTL_ADD);
    Watch(wake_fd, WAKE_ID, EPOLLIN, EPOLL_CTL_ADD);
    bool listening = true;
    Clock::time_point give_up;
    std::vector<epoll_event> events(256);
    for (;;) {
      if (stopping && listening) {
        // No new connections and no new requests; those already read are answered.
        listening = false;
        epoll_ctl(epoll_fd, EPOLL_CTL_DEL, listen_fd, nullptr);
        close(listen_fd);
        listen_fd = -1;
        std::vector<uint64_t> reading;
        for (const auto& [id, c] : connections) {
          if (c.state == eState::TYPE_READING) {
            reading.push_back(id);
          }
        }
        for (uint64_t id : reading) {
          Close(id);
        }
        // The longest the loop goes on for answers in flight; a handler or client slower than this
        // does not get its answer through.
        give_up = Clock::now() + std::chrono::seconds(limits.write_seconds + limits.queue_seconds);
      }
      if (!listening && (!AnyInFlight() || Clock::now() > give_up)) {
        break;
      }
      // The timeout lets Sweep and the check of `stopping` run without any socket activity.
      const int n = epoll_wait(epoll_fd, events.data(), static_cast<int>(events.size()), 100);
      for (int i = 0; i < n; ++i) {
        const uint64_t id = events[i].data.u64;
        if (id == LISTEN_ID) {
          if (listening) {
            Accept();
          }
          continue;
        }
        if (id == WAKE_ID) {
          TakeResults();
          continue;
        }
        auto it = connections.find(id);
        // The connection was closed earlier in this same batch of events.
        if (it == connections.end()) {
          continue;
        }
        // The state decides, not the event bits: an error or hang-up shows itself in the `send` or
        // `recv` that follows. WORKING has no branch, as such a connection is not in epoll.
        if (it->second.state == eState::TYPE_WRITING) {
          Write(id);
        } else if (it->second.state == eState::TYPE_CLOSING) {
          Discard(id);
        } else if (it->second.state == eState::TYPE_READING) {
          if (stopping) {
            Close(id);
          } else {
            Read(id);
          }
        }
      }
      Sweep();
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Set under the mutex: otherwise a worker that has just checked the condition and is about
      // to sleep could miss the notification, and the join would hang.
      workers_stop = true;
    }
    wake_workers.notify_all();
    for (auto& t : workers) {
      t.join();
    }
    workers.clear();
    std::vector<uint64_t> all;
    for (const auto& [id, c] : connections) {
      all.push_back(id);
    }
    for (uint64_t id : all) {
      Close(id);
    }
  }
};

HttpFront::HttpFront(const Limits& limits) : impl(std::make_unique<Impl>(limits, counters))
{
  // Every connection is a descriptor: take what the system allows, and keep the cap under it.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
    // Room for descriptors that are not connections. With 8 threads this is 64 + 16 = 80, so a
    // system limit of 1024 leaves 944 connections when more were asked for.
    const rlim_t spare = 64 + static_cast<rlim_t>(limits.threads) * 2;
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < static_cast<rlim_t>(limits.max_connections) + spare) {
      impl->limits.max_connections = static_cast<int>(files.rlim_cur > spare ? files.rlim_cur - spare : 1);
      Log::Warn("the system allows " + std::to_string(files.rlim_cur) + " open files: at most " +
                std::to_string(impl->limits.max_connections) + " connections");
    }
  }
  impl->epoll_fd = epoll_create1(EPOLL_CLOEXEC);
  // Made here and not in Run, so that Stop has something to write to even before the loop starts.
  impl->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (impl->epoll_fd < 0 || impl->wake_fd < 0) {
    throw std::runtime_error(std::string("cannot set up the connection loop: ") + std::strerror(errno));
  }
}

// Run must have returned by now, as the loop uses these descriptors. The listener is still open
// only if the loop did not get to close it.
HttpFront::~HttpFront()
{
  if (impl->listen_fd >= 0) {
    close(impl->listen_fd);
  }
  close(impl->wake_fd);
  close(impl->epoll_fd);
}

// Handlers are registered here before Run: the request threads read the router without a lock.
httplib::Server& HttpFront::Router()
{
  return impl->router;
}

// Listens on the first address found that can be bound and returns its port, or -1 on failure.
// Clients may connect from here on, but wait in the backlog until Run accepts them.
int HttpFront::Bind(const std::string& address, int port)
{
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    return -1;
  }
  int fd = -1;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      continue;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (a->ai_family == AF_INET6) {
      const int off = 0;
      // Lets an IPv6 socket take IPv4 clients too; these arrive as mapped addresses, which
      // PeerAddress writes the IPv4 way.
      setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
    }
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, SOMAXCONN) != 0) {
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) {
    return -1;
  }
  sockaddr_storage bound{};
  socklen_t size = sizeof(bound);
  // Asked back from the system because port 0 lets it choose one, and the caller needs the real
  // number.
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
  int bound_port = 0;
  PeerAddress(bound, bound_port);
  impl->listen_fd = fd;
  return bound_port;
}

void HttpFront::Run()
{
  impl->Loop();
}

// Returns at once, while Run goes on to finish the answers in flight. The flag is set before the
// wake-up, so the loop sees it in the round this write starts.
void HttpFront::Stop()
{
  impl->stopping = true;
  const uint64_t one = 1;
  (void)!::write(impl->wake_fd, &one, sizeof(one));
}
