#include "platform/io/SystemBackend.h"

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// xdg-open finds the player's browser or mail program and says by its exit status whether it
// could: 0 when the program took the address, 3 when no program was found, 4 when it failed. It
// usually ends at once; with some desktops it stays as long as the browser it started, so one
// still running after a few seconds has found its program.
namespace {
constexpr double STILL_RUNNING_IS_OPEN_SECONDS = 5.0;

struct Opening
{
  int ticket = 0;
  pid_t pid = 0;
  std::chrono::steady_clock::time_point start;
};

std::vector<Opening> g_openings;
std::vector<pid_t> g_left_running; // answered while still running: reaped when they end
int g_next_ticket = 1;

void ReapLeftRunning()
{
  std::erase_if(g_left_running, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}
} // namespace

int SystemBackend::StartOpenURL(const std::string& url, std::string& error)
{
  ReapLeftRunning();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Its chatter is not the game's: nothing of it on the game's console.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The address is one argument of its own, never read by a shell.
  std::string program = "xdg-open";
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    error = "xdg-open を起動できません";
    return 0;
  }
  const int ticket = g_next_ticket++;
  g_openings.push_back({ticket, pid, std::chrono::steady_clock::now()});
  return ticket;
}

int SystemBackend::PollOpenURL(int ticket, std::string& error)
{
  for (auto it = g_openings.begin(); it != g_openings.end(); ++it) {
    if (it->ticket != ticket) {
      continue;
    }
    int status = 0;
    const pid_t ended = waitpid(it->pid, &status, WNOHANG);
    if (ended == 0) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - it->start).count();
      if (seconds < STILL_RUNNING_IS_OPEN_SECONDS) {
        return 0;
      }
      g_left_running.push_back(it->pid);
      g_openings.erase(it);
      return 1;
    }
    g_openings.erase(it);
    if (ended < 0) {
      error = "xdg-open の終わりを確かめられません";
      return -1;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      return 1;
    }
    error = WIFEXITED(status) ? "xdg-open が終了コード " + std::to_string(WEXITSTATUS(status)) + " で終わりました"
                              : std::string("xdg-open が途中で止まりました");
    return -1;
  }
  error = "この受付番号の処理はありません";
  return -1;
}
