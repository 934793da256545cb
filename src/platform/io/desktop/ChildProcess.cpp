/*
 * Runs another program and exchanges lines with it over two pipes, one into its standard input and
 * one from its standard output. Start sets the process id and both pipe ends; reading gathers
 * bytes in m_received until a whole line is there. IsRunning also collects the exit status of an
 * ended program but leaves its output readable, so last lines can still be fetched. Stop ends the
 * program and drops unread text.
 */
#include "platform/io/ChildProcess.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
void Close(int& fd)
{
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}
} // namespace

ChildProcess::~ChildProcess()
{
  Stop();
}

bool ChildProcess::IsSupported()
{
  return true;
}

std::string ChildProcess::GetOwnProgram()
{
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
  // readlink writes no terminating zero, so the length comes from its result.
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

bool ChildProcess::Start(const std::vector<std::string>& argv, std::string& error)
{
  if (m_pid > 0 || argv.empty()) {
    error = argv.empty() ? "no program to start" : "a program is already running";
    return false;
  }
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  // Close-on-exec keeps the raw pipe ends out of the child; the dup2 copies on its standard input
  // and output lose that flag and stay open.
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0) {
    error = std::string("cannot make pipes: ") + std::strerror(errno);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) {
      if (fd >= 0) {
        ::close(fd);
      }
    }
    return false;
  }
  // A write to a program that has just ended must fail, not end the game.
  std::signal(SIGPIPE, SIG_IGN);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = -1;
  // The program is a path, not searched for in PATH. A failure comes back as the return value, not
  // in errno.
  const int spawned = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  // The child has its own copies by now. Its ends are closed here, or reading would never see the
  // end of its output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  if (spawned != 0) {
    ::close(in_pipe[1]);
    ::close(out_pipe[0]);
    error = "cannot start " + argv[0] + ": " + std::strerror(spawned);
    return false;
  }
  ::fcntl(out_pipe[0], F_SETFL, ::fcntl(out_pipe[0], F_GETFL) | O_NONBLOCK);
  m_pid = pid;
  m_to_child = in_pipe[1];
  m_from_child = out_pipe[0];
  m_received.clear();
  return true;
}

bool ChildProcess::WriteLine(const std::string& line)
{
  if (m_to_child < 0) {
    return false;
  }
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    // This end is left blocking, so a full pipe makes the call wait for the program to read. A
    // write may take just part of the text, hence the loop.
    const ssize_t n = ::write(m_to_child, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      Close(m_to_child);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void ChildProcess::ReadAvailable()
{
  char buffer[4096];
  while (m_from_child >= 0) {
    const ssize_t n = ::read(m_from_child, buffer, sizeof(buffer));
    if (n > 0) {
      m_received.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        Close(m_from_child); // the program closed its output
      }
      return;
    }
  }
}

bool ChildProcess::ReadLine(std::string& line)
{
  ReadAvailable();
  const size_t end = m_received.find('\n');
  if (end == std::string::npos) {
    return false;
  }
  // From "ab\ncd" the caller gets "ab", and "cd" waits for its line end.
  line.assign(m_received, 0, end);
  m_received.erase(0, end + 1);
  return true;
}

bool ChildProcess::IsRunning()
{
  if (m_pid <= 0) {
    return false;
  }
  int status = 0;
  if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
    m_pid = -1;
    Close(m_to_child);
    return false;
  }
  return true;
}

void ChildProcess::Stop()
{
  Close(m_to_child);
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
  }
  Close(m_from_child);
  m_received.clear();
}
