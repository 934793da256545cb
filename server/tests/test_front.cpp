// The connection front with routes of its own, in this process: what needs a request that takes
// its time, which the real routes never do on purpose.
#include "HttpFront.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
TEST(HttpFront, ARequestThatWaitedPastTheQueueTimeoutIsRefusedAtOnce)
{
  HttpFront::Limits limits;
  limits.threads = 1;
  limits.queue_seconds = 1;
  HttpFront front(limits);
  front.Router().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("done", "text/plain");
  });
  const int port = front.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread loop([&] { front.Run(); });

  // The first holds the only request thread for 1.5 s; the two behind it have waited past the
  // queue's second by then and are answered 503 without being run.
  std::atomic<int> done{0};
  std::atomic<int> busy{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 3; ++i) {
    clients.emplace_back([&, i] {
      std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 0 : 200));
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(10);
      const auto r = c.Get("/slow");
      if (r && r->status == 200) {
        ++done;
      } else if (r && r->status == 503 && r->get_header_value("Retry-After") == "1") {
        ++busy;
      }
    });
  }
  for (auto& t : clients) {
    t.join();
  }
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(busy.load(), 2);
  EXPECT_EQ(front.Seen().queue_dropped.load(), 2);
  front.Stop();
  loop.join();
}
} // namespace
