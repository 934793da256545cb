// The operators' console in a real browser: headless Chromium, driven over its debugging pipe,
// loads the page from a running server, shows the counts and boards, finds a player, and a flag
// set through the page hides the player from the board the game reads.
#include "ServerFixture.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using json = nlohmann::json;

namespace {
/// Chromium with --remote-debugging-pipe: commands go in on its fd 3, answers come out on fd 4,
/// each message a JSON text ended by a NUL byte.
class Browser
{
public:
  // Starts Chromium as a child process with one pipe for each direction. If a pipe cannot be made,
  // pid and both descriptors stay -1, and the destructor then has no child to stop.
  explicit Browser(const std::string& folder)
  {
    std::filesystem::create_directories(folder);
    int to_browser[2];
    int from_browser[2];
    if (pipe(to_browser) != 0 || pipe(from_browser) != 0) {
      ADD_FAILURE() << "pipe failed";
      return;
    }
    // The profile lies under the given folder, so two Browser objects with different folders share
    // neither cookies nor stored data, and both can run at once.
    std::vector<std::string> args{"/usr/bin/chromium",
                                  "--headless",
                                  "--disable-gpu",
                                  "--no-first-run",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--user-data-dir=" + folder + "/profile",
                                  "--remote-debugging-pipe",
                                  "--window-size=1200,1100",
                                  "about:blank"};
    if (geteuid() == 0) {
      args.insert(args.begin() + 1, "--no-sandbox"); // the sandbox refuses to run as root
    }
    const std::string log = folder + "/chromium.log";
    pid = fork();
    if (pid == 0) {
      // The debugging pipe uses fixed numbers: the browser reads commands from 3 and writes
      // answers to 4. Copies made by dup2 stay open across execv.
      dup2(to_browser[0], 3);
      dup2(from_browser[1], 4);
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(out, 2);
      // Closes the child's other copies of the pipe ends and whatever else the test process had
      // open. If a copy of the command pipe's write end stayed here, the browser would never see
      // end of file on it.
      for (int fd = 5; fd < 1024; ++fd) {
        close(fd);
      }
      // The pointers refer into the strings of args, which must stay unchanged until execv. The
      // list has to end with a null pointer.
      std::vector<char*> argv;
      for (std::string& a : args) {
        argv.push_back(a.data());
      }
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit ends the child without running the exit handlers and
      // buffers it inherited from the test process.
      _exit(127);
    }
    // The parent gives up the child's two ends. With no writer left but the browser, read returns
    // 0 once the browser is gone, and Command gives up at once instead of waiting out its
    // deadline.
    close(to_browser[0]);
    close(from_browser[1]);
    write_fd = to_browser[1];
    read_fd = from_browser[0];
  }

  // Asks the browser to close, gives it about 5 seconds (100 waits of 50 ms) to exit, then kills
  // it. Either way waitpid collects the child, so no zombie is left behind.
  ~Browser()
  {
    if (pid > 0) {
      Command("Browser.close", json::object(), false);
      for (int i = 0; i < 100; ++i) {
        int status = 0;
        // With WNOHANG the call returns 0 while the child still runs. Setting pid to -1 records
        // that it was collected, which skips the kill below.
        if (waitpid(pid, &status, WNOHANG) == pid) {
          pid = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
    close(write_fd);
    close(read_fd);
  }

  /// Sends one command (to the page once attached) and waits for its answer.
  json Command(const std::string& method, const json& params, bool to_page = true)
  {
    // Ids start at 1, so 0 can stand for "no id" when messages are read below.
    const int id = ++last_id;
    json message{{"id", id}, {"method", method}, {"params", params}};
    // Tab commands carry the session id beside the method. Browser-level commands pass to_page as
    // false and go without it.
    if (to_page && !session.empty()) {
      message["sessionId"] = session;
    }
    // The added NUL counts in text.size(), so it is written as the end mark of the message.
    const std::string text = message.dump() + '\0';
    if (write(write_fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      return json();
    }
    // A silent browser costs at most about 30 seconds. A timeout, a failed write and a closed pipe
    // all return a null json, on which contains("result") is false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      // A message may arrive in several reads, and one read may bring several messages. What
      // follows the first NUL stays in buffer for the next round or the next Command.
      const size_t end = buffer.find('\0');
      if (end == std::string::npos) {
        // Waits one second at most, so that the loop gets back to checking the deadline.
        pollfd p{read_fd, POLLIN, 0};
        if (poll(&p, 1, 1000) > 0) {
          char chunk[65536];
          const ssize_t n = read(read_fd, chunk, sizeof(chunk));
          if (n <= 0) {
            return json();
          }
          buffer.append(chunk, static_cast<size_t>(n));
        }
        continue;
      }
      // With exceptions turned off, text that does not parse gives a discarded value, which is not
      // an object and is passed over.
      json answer = json::parse(buffer.substr(0, end), nullptr, false);
      buffer.erase(0, end + 1);
      // Events carry no id, and a late answer to an earlier command carries another one. Both are
      // dropped here, so nothing in this class can wait for an event.
      if (answer.is_object() && answer.value("id", 0) == id) {
        return answer;
      }
    }
    return json();
  }

  /// Opens a tab on `url` and attaches to it.
  bool Open(const std::string& url)
  {
    const json target = Command("Target.createTarget", {{"url", "about:blank"}}, false);
    if (!target.contains("result")) {
      return false;
    }
    const json attached =
        Command("Target.attachToTarget", {{"targetId", target["result"]["targetId"]}, {"flatten", true}}, false);
    // From here on, commands go to the new tab unless they ask otherwise. This must be set before
    // Page.navigate, which is a command for a page.
    session = attached["result"]["sessionId"].get<std::string>();
    Command("Page.navigate", {{"url", url}});
    // The answer to the navigation does not mean that the page has loaded. about:blank is
    // "complete" too, so the test for the `key` element is what tells the console page from the
    // blank one.
    return WaitFor("document.readyState === 'complete' && !!document.getElementById('key')");
  }

  /// The value of a script run in the page.
  json Evaluate(const std::string& expression)
  {
    // returnByValue asks for the result as plain JSON, not as a handle to an object inside the
    // page. A script that throws still gets a "result", with exceptionDetails in it.
    const json r = Command("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
    if (!r.contains("result") || r["result"].contains("exceptionDetails")) {
      ADD_FAILURE() << "script failed: " << expression << "\n" << r.dump();
      return json();
    }
    // A script whose value is undefined has no "value" field and gives null here.
    return r["result"]["result"].value("value", json());
  }

  // Polls the condition up to 200 times, 50 ms apart, so about 10 seconds when answers are quick.
  // It calls Command and not Evaluate because a condition that throws while the page is still
  // loading means "not yet", not a failed test.
  bool WaitFor(const std::string& condition)
  {
    for (int i = 0; i < 200; ++i) {
      const json r = Command("Runtime.evaluate", {{"expression", condition}, {"returnByValue", true}});
      if (r.contains("result") && r["result"]["result"].value("value", json()) == true) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the page never reached: " << condition;
    return false;
  }

  /// Clicks an element the way the page's own handlers see it, and waits for the page to finish
  /// the action it started.
  void Click(const std::string& selector)
  {
    // Read before the click. Read afterwards, the count could already include a quick action, and
    // the wait below would then run out.
    const int before = Evaluate("Number(document.body.dataset.done)").get<int>();
    // json(...).dump() turns the selector into a quoted and escaped JavaScript string, so quotes
    // inside it do no harm. A missing element gives false; the assertion then leaves Click, but
    // the calling test goes on with the failure recorded.
    ASSERT_EQ(Evaluate("(() => { const e = document.querySelector(" + json(selector).dump() +
                       "); if (!e) return false; e.click(); return true; })()"),
              true)
        << selector;
    WaitFor("Number(document.body.dataset.done) > " + std::to_string(before));
  }

  // Sets the value directly, so no key or input events fire. It suits fields that the page reads
  // when a button is clicked.
  void Type(const std::string& id, const std::string& text)
  {
    Evaluate("document.getElementById(" + json(id).dump() + ").value = " + json(text).dump());
  }

  /// The text of every row of a table body, cells joined by "|".
  std::vector<std::string> Rows(const std::string& body_id)
  {
    // textContent returns markup characters as they stand, so a name such as <b>bob</b> appears in
    // the row text with its tags. body_id goes into the selector unescaped and must be a plain id.
    const json rows = Evaluate("[...document.querySelectorAll('#" + body_id +
                               " tr')].map(r => [...r.cells].map(c => c.textContent).join('|'))");
    return rows.is_array() ? rows.get<std::vector<std::string>>() : std::vector<std::string>{};
  }

  std::string Text(const std::string& id)
  {
    // A missing element makes the script throw, and reading the null result as a string then
    // throws here too, which ends the test.
    return Evaluate("document.getElementById(" + json(id).dump() + ").textContent").get<std::string>();
  }

  void Screenshot(const std::string& path)
  {
    const json shot = Command("Page.captureScreenshot", {{"format", "png"}});
    const std::string data = shot["result"]["data"].get<std::string>();
    // Base64 to bytes.
    std::string bytes;
    // bits collects 6 bits for each character, and held counts those not yet written. For "TWFu":
    // T is 19 and W is 22, so bits is 1238 with 12 held; 1238 >> 4 is 77, 'M', and 4 bits stay for
    // the next byte. F and u complete 'a' and 'n'.
    int bits = 0;
    int held = 0;
    for (char c : data) {
      const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      const char* at = std::strchr(table, c);
      // Padding and characters outside the alphabet, such as line ends, add no bits.
      if (c == '=' || at == nullptr) {
        continue;
      }
      bits = (bits << 6) | static_cast<int>(at - table);
      held += 6;
      if (held >= 8) {
        held -= 8;
        // The mask cuts off the bits of bytes already written, which are still in the upper part
        // of bits.
        bytes += static_cast<char>((bits >> held) & 0xFF);
      }
    }
    std::ofstream(path, std::ios::binary) << bytes;
  }

private:
  // Above 0 only while there is a child process to stop and collect.
  pid_t pid = -1;
  int write_fd = -1;
  int read_fd = -1;
  int last_id = 0;
  // Empty until Open has attached to a tab; Command then adds it to page commands.
  std::string session;
  // Bytes read from the browser but not yet taken as a message; kept between calls to Command.
  std::string buffer;
};

// Builds the daily board's name from the local date: 5 March 2026 gives Ranking_20260305. The page
// must work out the same day for its own "today" to match.
std::string TodayBoard()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof(date), "%Y%m%d", &local);
  return std::string("Ranking_") + date;
}

// True if the text occurs anywhere in a row, so a player id is found whichever column holds it. No
// rows gives false.
bool Contains(const std::vector<std::string>& rows, const std::string& text)
{
  for (const std::string& r : rows) {
    if (r.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

class ConsoleTest : public ServerFixture
{
};
} // namespace

TEST_F(ConsoleTest, OperatorFlagsAPlayerThroughThePage)
{
  ServerProcess& server = StartServer(OperatorArgs());
  ASSERT_TRUE(server.IsUp());
  auto alice = NewPlayer(server);
  auto bob = NewPlayer(server);
  const json alice_name{{"name", "   アリス"}};
  const json bob_name{{"name", "<b>bob</b>"}};
  alice->Call("PUT", "/v1/name", &alice_name);
  bob->Call("PUT", "/v1/name", &bob_name);
  const std::string today = TodayBoard();
  alice->Post("Ranking_0", 30);
  bob->Post("Ranking_0", 20);
  alice->Post(today, 12);
  bob->Post(today, 15);

  Browser browser(folder);
  ASSERT_TRUE(browser.Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/console/"));
  EXPECT_EQ(browser.Evaluate("document.getElementById('main').hidden"), true);
  browser.Type("key", operator_key);
  browser.Click("#connect");
  browser.WaitFor("document.getElementById('board-rows').rows.length === 2");

  // The counts and today's board, with a player's markup shown as plain text.
  EXPECT_EQ(browser.Text("count-players"), "2");
  EXPECT_EQ(browser.Text("count-logins"), "2");
  EXPECT_EQ(browser.Text("count-posts"), "4");
  EXPECT_TRUE(Contains(browser.Rows("board-sizes"), "Ranking_0|2"));
  EXPECT_EQ(browser.Text("board-name"), today);
  std::vector<std::string> rows = browser.Rows("board-rows");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].rfind("1|<b>bob</b>|" + bob->player_id + "|15|", 0), 0u) << rows[0];
  EXPECT_EQ(rows[1].rfind("2|   アリス|" + alice->player_id + "|12|", 0), 0u) << rows[1];
  EXPECT_EQ(browser.Evaluate("document.querySelectorAll('#board-rows b').length"), 0);

  browser.Click("#board-total");
  rows = browser.Rows("board-rows");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find(alice->player_id), std::string::npos);
  browser.Click("#board-yesterday");
  EXPECT_TRUE(browser.Rows("board-rows").empty());
  browser.Type("board-date", today.substr(8));
  browser.Click("#board-show");
  EXPECT_EQ(browser.Rows("board-rows").size(), 2u);
  browser.Type("board-date", "2026-1-1");
  browser.Click("#board-show");
  EXPECT_EQ(browser.Evaluate("document.getElementById('status').className"), "error");

  // Find Alice by name, flag her, and she is gone from the board, for the game too.
  browser.Click("#board-total");
  browser.Type("find-query", "アリス");
  browser.Click("#find-go");
  rows = browser.Rows("find-rows");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find(alice->player_id + "|   アリス|なし"), std::string::npos) << rows[0];
  browser.Click("#find-rows button[data-action='flag']");
  rows = browser.Rows("find-rows");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find("あり"), std::string::npos) << rows[0];
  EXPECT_FALSE(Contains(browser.Rows("board-rows"), alice->player_id));
  const Answer board = bob->Call("GET", "/v1/boards/Ranking_0");
  ASSERT_EQ(board.body["entries"].size(), 1u);
  EXPECT_EQ(board.body["entries"][0]["player_id"], bob->player_id);
  EXPECT_EQ(alice->Call("GET", "/v1/data?keys=cheat").body["data"]["cheat"], "1");
  // A look at the page, left in the folder the test runs in.
  browser.Screenshot("server-console.png");
  std::printf("console screenshot: %s/server-console.png\n", std::filesystem::current_path().c_str());

  // Clearing brings her back; removing Bob's entry through the page takes it off the board.
  browser.Click("#find-rows button[data-action='clear']");
  EXPECT_TRUE(Contains(browser.Rows("board-rows"), alice->player_id));
  browser.Click("#board-rows tr[data-player='" + bob->player_id + "'] button[data-action='remove']");
  EXPECT_FALSE(Contains(browser.Rows("board-rows"), bob->player_id));
  EXPECT_EQ(bob->Call("GET", "/v1/boards/Ranking_0/around").body["entries"].size(), 0u);
  EXPECT_EQ(bob->Call("GET", "/v1/boards/" + today + "/around").body["entries"].size(), 1u);

  // Ending Alice's sessions; then a recovery, whose password the page shows for the operator to
  // send her (the security cases follow it into the game's transfer).
  const json backup{{"value", "DELETE FROM t0"}};
  ASSERT_EQ(alice->Call("PUT", "/v1/data/Backup", &backup).status, 200);
  browser.Click("#find-rows button[data-action='revoke']");
  EXPECT_NE(browser.Text("status").find("1 件"), std::string::npos) << browser.Text("status");
  EXPECT_EQ(alice->Call("GET", "/v1/data").status, 401);
  EXPECT_EQ(bob->Call("GET", "/v1/data").status, 200);
  browser.Click("#find-rows button[data-action='recover']");
  const std::string status = browser.Text("status");
  ASSERT_GT(status.size(), 8u) << status;
  const std::string password = status.substr(status.size() - 8);
  TestClient::AddSecret(password);
  EXPECT_EQ(password.find_first_not_of("23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ"), std::string::npos)
      << status;

  // A wrong key shows an error and no data.
  Browser stranger(folder + "/other");
  ASSERT_TRUE(stranger.Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/console/"));
  stranger.Type("key", "wrong-key-wrong-key-wrong-key");
  stranger.Click("#connect");
  EXPECT_EQ(stranger.Evaluate("document.getElementById('status').className"), "error");
  EXPECT_EQ(stranger.Evaluate("document.getElementById('main').hidden"), true);
}
