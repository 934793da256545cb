// The server facing the internet without a proxy in front: idle and slow sockets, floods of
// connections. Latencies are printed, not asserted; what is asserted is the game's own view, that
// every request is answered before the game's 10 s timeout.
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using json = nlohmann::json;

namespace {
using Clock = std::chrono::steady_clock;

int Connect(const std::string& source, int port)
{
  return TestClient::ConnectFrom(source, port);
}

/// Seconds until the server closes `fd` (reads end or fail), at most `limit`; what it sent
/// before closing goes to `reply`.
double SecondsUntilClosed(int fd, double limit, std::string* reply = nullptr)
{
  const auto start = Clock::now();
  char buffer[4096];
  for (;;) {
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    if (spent >= limit) {
      return limit;
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>((limit - spent) * 1000) + 1) <= 0) {
      continue;
    }
    const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) {
      return std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (reply != nullptr) {
      reply->append(buffer, static_cast<size_t>(n));
    }
  }
}

class FloodTest : public ServerFixture
{
protected:
  /// A player from 127.0.0.1 signs in, posts and reads its place, again and again for `seconds`,
  /// with the game's 10 s timeout; returns each round's milliseconds (a failed round: -1).
  std::vector<double> PlayerRounds(ServerProcess& server, double seconds)
  {
    std::vector<double> out;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (int i = 0; Clock::now() < end; ++i) {
      TestClient c(server.Port(), 10);
      const auto start = Clock::now();
      const bool ok = c.Login(TestClient::NewCustomId(), true).status == 200 && c.Post("Ranking_0", i).status == 200 &&
                      c.Call("GET", "/v1/boards/Ranking_0/around").status == 200;
      out.push_back(ok ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : -1);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return out;
  }

  static void Print(const char* what, std::vector<double> ms)
  {
    std::sort(ms.begin(), ms.end());
    std::printf("%s: %zu rounds of sign-in, post and place; p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", what, ms.size(),
                ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
  }
};
} // namespace

TEST_F(FloodTest, IdleAndReopeningSocketsLeaveOthersAnswered)
{
  ServerProcess& server = StartServer();
  Print("quiet", PlayerRounds(server, 1));

  // 200 sockets that never send a byte, from 50 addresses.
  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) {
    const int fd = Connect("127.0.0." + std::to_string(10 + i % 50), server.Port());
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
  }
  // 16 more that come back as soon as they are dropped; half of them send a request's first
  // line and then a byte now and then, never finishing it.
  std::atomic<bool> go{true};
  std::atomic<int> reopened{0};
  std::vector<std::thread> pests;
  for (int i = 0; i < 16; ++i) {
    pests.emplace_back([&, i] {
      const std::string source = "127.0.0." + std::to_string(100 + i);
      while (go) {
        const int fd = Connect(source, server.Port());
        if (fd < 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          continue;
        }
        ++reopened;
        if (i % 2 == 1) {
          send(fd, "PUT /v1/data/Backup HTTP/1.1\r\n", 30, MSG_NOSIGNAL);
        }
        while (go) {
          pollfd p{fd, POLLIN, 0};
          if (poll(&p, 1, 500) > 0) {
            char b[256];
            if (recv(fd, b, sizeof(b), 0) <= 0) {
              break;
            }
          }
          if (i % 2 == 1 && send(fd, "X", 1, MSG_NOSIGNAL) != 1) {
            break;
          }
        }
        close(fd);
      }
    });
  }
  // Longer than the idle timeout, so that the pests are dropped and come back.
  const std::vector<double> flooded = PlayerRounds(server, 7);
  go = false;
  for (auto& t : pests) {
    t.join();
  }
  for (int fd : idle) {
    close(fd);
  }
  Print("200 idle and 16 reopening sockets", flooded);
  std::printf("the 16 reopening sockets connected %d times\n", reopened.load());
  EXPECT_EQ(std::count(flooded.begin(), flooded.end(), -1.0), 0) << "requests went unanswered within 10 s";
}

TEST_F(FloodTest, CapsAndDeadlinesCloseWhatHoldsOn)
{
  ServerProcess& server =
      StartServer({"--max-connections", "40", "--max-connections-per-address", "8", "--idle-timeout", "1",
                   "--header-timeout", "1", "--body-timeout", "1", "--trusted-proxies", "127.0.0.9"});
  // Past 8 from one address, a connection is answered 503 at once and closed.
  std::vector<int> held;
  for (int i = 0; i < 8; ++i) {
    held.push_back(Connect("127.0.0.2", server.Port()));
  }
  for (int i = 0; i < 3; ++i) {
    const int fd = Connect("127.0.0.2", server.Port());
    std::string reply;
    EXPECT_LT(SecondsUntilClosed(fd, 0.9, &reply), 0.9);
    EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 503") << reply;
    close(fd);
  }
  TestClient player(server.Port(), 10);
  EXPECT_EQ(player.Call("GET", "/v1/health").status, 200);
  // Past 40 in all, from any address; the player gets in again once the idle ones are dropped.
  for (int a = 3; a < 7; ++a) {
    for (int i = 0; i < 8; ++i) {
      held.push_back(Connect("127.0.0." + std::to_string(a), server.Port()));
    }
  }
  const int over = Connect("127.0.0.7", server.Port());
  std::string reply;
  EXPECT_LT(SecondsUntilClosed(over, 0.9, &reply), 0.9);
  EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 503") << reply;
  close(over);
  for (int fd : held) {
    EXPECT_LT(SecondsUntilClosed(fd, 4), 4) << "an idle connection was kept past its timeout";
    close(fd);
  }
  EXPECT_EQ(player.Call("GET", "/v1/health").status, 200);
  // A proxy carries many players: it has no cap per address.
  for (int i = 0; i < 12; ++i) {
    held.push_back(Connect("127.0.0.9", server.Port()));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (size_t i = held.size() - 12; i < held.size(); ++i) {
    pollfd p{held[i], POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0) << "a trusted proxy's connection was refused";
    close(held[i]);
  }

  // Each deadline holds however the client trickles: every 300 ms one more byte.
  const std::pair<const char*, std::string> slow[] = {
      {"headers", "GET /v1/health HTTP/1.1\r\nHost: x\r\n"},
      {"body", "PUT /v1/name HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"name\":"},
  };
  for (const auto& [what, start] : slow) {
    const int fd = Connect("127.0.0.8", server.Port());
    send(fd, start.data(), start.size(), MSG_NOSIGNAL);
    const auto begun = Clock::now();
    bool open = true;
    while (open && Clock::now() - begun < std::chrono::seconds(4)) {
      open = SecondsUntilClosed(fd, 0.3) >= 0.3 && send(fd, "x", 1, MSG_NOSIGNAL) == 1;
    }
    EXPECT_FALSE(open) << "a request trickling its " << what << " was kept past its deadline";
    close(fd);
  }
}

TEST_F(FloodTest, RequestsReadWholeAreAnsweredAsHttp)
{
  ServerProcess& server = StartServer();
  TestClient player(server.Port());
  ASSERT_EQ(player.Login(TestClient::NewCustomId(), true).status, 200);
  const std::string auth = "Authorization: Bearer " + player.token + "\r\n";
  const std::string name = R"({"name":"abc"})";
  struct Case
  {
    const char* what;
    std::string request;
    std::vector<std::string> answers; ///< the status lines expected, in order
  };
  const Case cases[] = {
      {"two requests in one go",
       "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\nGET /v1/data HTTP/1.1\r\nHost: x\r\n" + auth +
           "Connection: close\r\n\r\n",
       {"HTTP/1.1 200", "HTTP/1.1 200"}},
      {"a body after the go-ahead",
       "PUT /v1/name HTTP/1.1\r\nHost: x\r\n" + auth + "Expect: 100-continue\r\nContent-Length: " +
           std::to_string(name.size()) + "\r\nConnection: close\r\n\r\n" + name,
       {"HTTP/1.1 100", "HTTP/1.1 200"}},
      {"a body over the limit, announced",
       "PUT /v1/data/Backup HTTP/1.1\r\nHost: x\r\n" + auth + "Content-Length: 99999999\r\n\r\n",
       {"HTTP/1.1 413"}},
      {"a chunked body",
       "PUT /v1/name HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       {"HTTP/1.1 411"}},
      {"a bad length", "PUT /v1/name HTTP/1.1\r\nHost: x\r\nContent-Length: 1x\r\n\r\n", {"HTTP/1.1 400"}},
      {"headers without end", "GET /v1/health HTTP/1.1\r\nX: " + std::string(20000, 'a'), {"HTTP/1.1 431"}},
      {"no request line", "\r\n\r\n", {"HTTP/1.1 400"}},
  };
  for (const Case& c : cases) {
    const int fd = Connect("127.0.0.1", server.Port());
    ASSERT_EQ(send(fd, c.request.data(), c.request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.request.size()));
    // Done sending, as a client that waits for its answers: each must still come.
    shutdown(fd, SHUT_WR);
    std::string reply;
    EXPECT_LT(SecondsUntilClosed(fd, 8, &reply), 8) << c.what;
    close(fd);
    size_t at = 0;
    for (const std::string& status : c.answers) {
      at = reply.find("HTTP/1.1 ", at);
      ASSERT_NE(at, std::string::npos) << c.what << ": " << reply;
      EXPECT_EQ(reply.substr(at, 12), status) << c.what << ": " << reply;
      at += 12;
    }
    EXPECT_EQ(reply.find("HTTP/1.1 ", at), std::string::npos) << c.what << ": one answer too many: " << reply;
  }
  EXPECT_EQ(player.Call("GET", "/v1/health").status, 200);
}
