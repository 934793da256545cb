#pragma once
// A board whose runs can be watched, as the game sees the server: three rows with a kept replay
// (one served, one dropped by the server, one damaged in transit) and this player's own floor,
// still being checked. The replay is a short seeded session of the bot recorded by the game
// program itself. For the watching tests and the look program of the playback.

#include "online/HttpTransport.h"
#include "support/EngineTestUtil.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace watch_board {
using nlohmann::json;
using test_util::AssetDir;
using test_util::MakeTempDir;

inline constexpr int64_t KEPT = 42;    // served
inline constexpr int64_t GONE = 43;    // dropped by the server: 404
inline constexpr int64_t DAMAGED = 44; // a byte changed in the middle

inline std::string ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// One short seeded session of the bot (seed 7, one run), recorded by `program`.
inline const std::string& RecordedReplay(const std::string& program = SORANO_BINARY)
{
  static const std::string bytes = [&program] {
    const std::string dir = MakeTempDir("replay_watch_record");
    const std::string command = "'" + program + "' --headless --quiet --assets '" + AssetDir() +
                                "' --selfplay --seed 7 --runs 1 --data-dir '" + dir + "/data' --record '" + dir +
                                "/run.replay' > /dev/null";
    if (std::system(command.c_str()) != 0) {
      return std::string();
    }
    return ReadBytes(dir + "/run.replay");
  }();
  return bytes;
}

// The server as the game sees it: a board of three rows (the first two with a kept replay, this
// player's own floor third and still being checked) and the three replays above.
class BoardTransport : public HttpTransport
{
public:
  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override
  {
    {
      std::lock_guard<std::mutex> lock(mutex);
      requests.push_back(request.method + " " + request.path);
    }
    HttpResponse r;
    r.status = 200;
    const std::string& p = request.path;
    if (p == "/v1/login") {
      r.body = json{{"player_id", "me"}, {"created", true}, {"token", "t"}, {"expires_in", 3600}}.dump();
    } else if (p.rfind("/v1/data", 0) == 0 && request.method == "GET") {
      r.body = json{{"data", json::object()}}.dump();
    } else if (p.rfind("/v1/boards/", 0) == 0) {
      r.body = json{
          {"entries",
           json::array({
               {{"position", 0}, {"player_id", "p0"}, {"name", "そら"}, {"value", 30}, {"replay", KEPT}},
               {{"position", 1}, {"player_id", "p1"}, {"name", "うみ"}, {"value", 25}, {"replay", GONE}},
               {{"position", 2}, {"player_id", "p2"}, {"name", "やま"}, {"value", 24}, {"replay", DAMAGED}},
               {{"position", 3}, {"player_id", "me"}, {"name", "わたし"}, {"value", 20}, {"waiting", true}},
           })}}.dump();
    } else if (p == "/v1/posts") {
      // A floor of this player's that the server's check refused.
      r.body =
          json{{"posts", json::array({{{"post", 1}, {"board", "alltime"}, {"value", 26}, {"status", "unconfirmed"}}})}}
              .dump();
    } else if (p == "/v1/replays/" + std::to_string(KEPT)) {
      r.body = RecordedReplay();
    } else if (p == "/v1/replays/" + std::to_string(DAMAGED)) {
      r.body = RecordedReplay();
      r.body[r.body.size() / 2] ^= 0x5a;
    } else if (p.rfind("/v1/replays/", 0) == 0) {
      r.status = 404;
      r.body = R"({"error": {"code": "not_found", "message": "no such replay"}})";
    } else {
      r.body = "{}";
    }
    done(r);
  }
  void Shutdown() override {}

  std::vector<std::string> Requests()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
  }

  std::mutex mutex;
  std::vector<std::string> requests;
};

} // namespace watch_board
