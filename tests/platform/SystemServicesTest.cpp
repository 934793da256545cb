/*
 * Runs tables of inputs through static calls for address escaping, calendar dates, address opening
 * and network reachability, and compares each answer with a worked one. Those calls lean on state
 * that outlives them: a date override, the process's PATH, and whichever NetworkReachability
 * object is alive. So the order inside a test matters: the override is cleared, PATH is put back,
 * and reachability objects end with their scope. Opening an address takes two steps, a start and
 * then a poll that brings the result.
 */
#include "platform/io/SystemServices.h"
#include "platform/io/NetworkReachability.h"
#include "platform/io/SystemBackend.h"
#include "support/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/utsname.h>
#include <thread>

TEST(SystemServices, EscapeUriDataKeepsOnlyTheUnreservedSet)
{
  struct Case
  {
    std::string text;
    std::string escaped;
  };
  // A space becomes %20 and not a plus sign. The percent sign is escaped too, so escaping is not
  // repeatable: "100%" gives "100%25", and a second pass would give "100%2525".
  const Case cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      // RFC 3986 reserved characters: general and sub-delimiters are data here, so all go.
      {":/?#[]@", "%3A%2F%3F%23%5B%5D%40"},
      {"!$&'()*+,;=", "%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
      {"100%", "100%25"},
      {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"\n\t", "%0A%09"},
      // UTF-8, byte by byte, upper-case hex.
      {"ソラノタマ", "%E3%82%BD%E3%83%A9%E3%83%8E%E3%82%BF%E3%83%9E"},
      {"12Fに到達！", "12F%E3%81%AB%E5%88%B0%E9%81%94%EF%BC%81"},
      {"\n\n---------以下、端末情報---------\n",
       "%0A%0A---------%E4%BB%A5%E4%B8%8B%E3%80%81%E7%AB%AF%E6%9C%AB%E6%83%85%E5%A0%B1---------%0A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemServices::EscapeUriData(c.text), c.escaped) << c.text;
  }
}

TEST(SystemServices, DateNumberFollowsTheLocalCalendar)
{
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char digits[16];
  std::strftime(digits, sizeof(digits), "%Y%m%d", &local);
  // Read once and kept, as the check after the override is cleared compares with the same value.
  const int today = SystemServices::GetDateNumber();
  // A day may end between the two readings.
  if (today != std::stoi(digits)) {
    // If the first reading was late on 7 March and GetDateNumber ran after midnight, today is
    // 20250308 while digits hold 20250307. This second reading comes after the call, so it agrees.
    now = std::time(nullptr);
    localtime_r(&now, &local);
    std::strftime(digits, sizeof(digits), "%Y%m%d", &local);
  }
  EXPECT_EQ(today, std::stoi(digits));

  // The override is shared by the whole process and holds until cleared; left set, it would reach
  // later tests.
  SystemServices::SetDateOverride(20240229);
  EXPECT_EQ(SystemServices::GetDateNumber(), 20240229);
  EXPECT_EQ(SystemServices::FormatDate(SystemServices::GetToday(), "yyyy/MM/dd"), "2024/02/29");
  EXPECT_EQ(SystemServices::FormatDate({2025, 3, 7}, "yyyyMMdd"), "20250307");
  // A single M or d is written without a leading zero, where MM and dd pad to two digits.
  EXPECT_EQ(SystemServices::FormatDate({2025, 3, 7}, "M月d日"), "3月7日");
  SystemServices::ClearDateOverride();
  EXPECT_EQ(SystemServices::GetDateNumber(), today);
}

TEST(SystemServices, DaysAddUpAcrossMonthsYearsAndLeapDays)
{
  struct Case
  {
    int date;
    int days;
    int expected;
  };
  // Dates are packed as year, month, day, so plain arithmetic fails: 20240301 - 1 is 20240300,
  // which is no day. 2100 has no leap day, being divisible by 100 but not by 400, while 2000 has
  // one. From 31 January 2024, 29 days reach 29 February and the thirtieth reaches 1 March.
  const Case cases[] = {
      {20240301, -1, 20240229}, {20230301, -1, 20230228}, {21000301, -1, 21000228},
      {20000301, -1, 20000229}, {20231231, 1, 20240101},  {20240101, -1, 20231231},
      {20240131, 30, 20240301}, {20240515, 0, 20240515},  {20240101, 366, 20250101},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemServices::AddDays(c.date, c.days), c.expected) << c.date << " + " << c.days;
  }
  EXPECT_EQ(SystemServices::FromDateNumber(0), CalendarDate{}) << "the all-time board's 0 is no day";
  EXPECT_EQ(SystemServices::FromDateNumber(20230229), CalendarDate{});
  EXPECT_EQ(SystemServices::FromDateNumber(20241301), CalendarDate{});
  // The outer parentheses are needed: the macro would otherwise split its arguments at the commas
  // within the braces.
  EXPECT_EQ(SystemServices::FromDateNumber(20241231), (CalendarDate{2024, 12, 31}));
}

TEST(SystemServices, HeadlessClipboardAndAddressesStayInMemory)
{
  // The rest counts on headless mode, so the test stops here without it.
  ASSERT_TRUE(SystemServices::IsHeadless());
  EXPECT_TRUE(SystemServices::SetClipboardText("aB3dEfGh ソラノタマ"));
  EXPECT_EQ(SystemServices::GetClipboardText(), "aB3dEfGh ソラノタマ");

  const std::string mail = "mailto:support@example.com?subject=" + SystemServices::EscapeUriData("ソラノタマ");
  int answers = 0;
  // The callback holds a reference to the local counter, so it has to run before this test
  // returns; the poll below sees to that.
  SystemServices::OpenURL(mail, [&](bool opened) {
    EXPECT_TRUE(opened);
    ++answers;
  });
  EXPECT_EQ(SystemServices::GetLastOpenedURL(), mail);
  EXPECT_EQ(answers, 0) << "the answer comes with the next poll, as the system's does";
  SystemServices::PollOpenings();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(SystemServices::HasPendingOpenings());
}

#ifndef __EMSCRIPTEN__
// The desktop's opener believes xdg-open's exit status, not merely that it started: a fake
// xdg-open first on PATH answers as the real one does on a machine with or without a browser.
TEST(SystemServices, TheDesktopOpenerReportsWhatXdgOpenAnswered)
{
  const std::string dir = test_util::MakeTempDir("fake_xdg_open");
  const std::string script = dir + "/xdg-open";
  const char* old_path = std::getenv("PATH");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string saved_path = old_path != nullptr ? old_path : "";
  // The old folders stay behind the fake one because the script itself calls dirname.
  setenv("PATH", (dir + ":" + saved_path).c_str(), 1);
  struct Case
  {
    const char* body;
    int answer; // what the poll ends with
  };
  const Case cases[] = {
      {"echo \"$1\" > \"$(dirname \"$0\")/seen\"; exit 0", 1},
      {"exit 3", -1}, // no browser found
      {"exit 4", -1}, // the browser failed
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is started.
    std::ofstream(script) << "#!/bin/sh\n" << c.body << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string error;
    const int ticket = SystemBackend::StartOpenURL("https://example.org/a b?x=1&y=;rm -rf", error);
    ASSERT_GT(ticket, 0) << error;
    int answer = 0;
    // Zero means still running; 500 rounds of 10 ms bound the wait to about five seconds.
    for (int i = 0; i < 500 && answer == 0; ++i) {
      answer = SystemBackend::PollOpenURL(ticket, error);
      if (answer == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    EXPECT_EQ(answer, c.answer) << c.body;
    if (c.answer < 0) {
      // Skipping five characters, "exit ", leaves just the status: "3" or "4".
      EXPECT_NE(error.find(c.body + 5), std::string::npos) << "the log names the exit status: " << error;
    }
  }
  std::string seen;
  // Only the first script writes this file, so it still holds that run's argument.
  std::getline(std::ifstream(dir + "/seen"), seen);
  EXPECT_EQ(seen, "https://example.org/a b?x=1&y=;rm -rf") << "the address arrives as one argument, unread by a shell";
  setenv("PATH", "/nonexistent-folder", 1);
  std::string error;
  EXPECT_EQ(SystemBackend::StartOpenURL("https://example.org/", error), 0) << "no xdg-open at all";
  EXPECT_FALSE(error.empty());
  setenv("PATH", saved_path.c_str(), 1);
}
#endif

TEST(SystemServices, DeviceAndSystemNamesAreFilledIn)
{
  EXPECT_FALSE(SystemServices::GetDeviceModel().empty());
  utsname names{};
  // Must succeed first: names starts zeroed, and an empty release would be found in any string.
  ASSERT_EQ(uname(&names), 0);
  EXPECT_NE(SystemServices::GetOperatingSystem().find(names.release), std::string::npos)
      << SystemServices::GetOperatingSystem();
}

TEST(NetworkReachability, FixedAnswerThenSettingThenProbe)
{
  struct Case
  {
    std::optional<bool> answer;
    bool enabled;
    bool probe;
    bool expected;
  };
  const Case cases[] = {
      {std::nullopt, true, true, true}, {std::nullopt, true, false, false}, {std::nullopt, false, true, false},
      {true, false, false, true},       {false, true, true, false},
  };
  int probes = 0;
  for (const Case& c : cases) {
    NetworkSettings settings;
    settings.answer = c.answer;
    settings.enabled = c.enabled;
    // The counter is captured by reference to add up over all rounds, the answer by value for this
    // round.
    settings.probe = [&probes, answer = c.probe] {
      ++probes;
      return answer;
    };
    const NetworkReachability network(settings);
    EXPECT_EQ(NetworkReachability::IsReachable(), c.expected);
  }
  // Only the first two rows get as far as the probe: the third is switched off and the last two
  // have a fixed answer.
  EXPECT_EQ(probes, 2) << "the probe runs only when neither the fixed answer nor the setting decide";
  // With none alive, the defaults answer; an inner one answers while it lives.
  EXPECT_EQ(NetworkReachability::IsReachable(), NetworkReachability::ProbeInterfaces());
  NetworkSettings off;
  off.enabled = false;
  const NetworkReachability outer(off);
  {
    NetworkSettings on;
    on.answer = true;
    const NetworkReachability inner(on);
    EXPECT_TRUE(NetworkReachability::IsReachable());
  }
  EXPECT_FALSE(NetworkReachability::IsReachable()) << "the outer one answers again";
}

TEST(NetworkReachability, AServerOnThisMachineIsReachedThroughLoopback)
{
  struct Case
  {
    const char* host;
    bool loopback;
  };
  const Case cases[] = {{"127.0.0.1", true},    {"127.1.2.3", true}, {"localhost", true},
                        {"[::1]", true},        {"::1", true},       {"128.0.0.1", false},
                        {"example.org", false}, {"10.0.0.5", false}, {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(NetworkReachability::IsLoopbackHost(c.host), c.loopback) << c.host;
  }
  // Every machine running these tests has its loopback interface up.
  EXPECT_TRUE(NetworkReachability::ProbeInterfaces(true));
  // The outside host's expected value is measured, since it depends on the machine's network; the
  // loopback one must hold even offline.
  for (const auto& [host, expected] :
       {std::pair{"127.0.0.1", true}, std::pair{"example.org", NetworkReachability::ProbeInterfaces(false)}}) {
    NetworkSettings settings;
    settings.target_host = host;
    const NetworkReachability network(settings);
    EXPECT_EQ(NetworkReachability::IsReachable(), expected) << host;
  }
}
