/*
 * Runs the server binary as a child process for tests and controls its life. The constructor
 * forks, then polls a port file until the server has written its port, has exited or 30 seconds
 * have passed; failures are left in error with port at 0. If the proxy variable is set, StartFront
 * puts nginx in front and replaces the port. Stop and Kill end the front first and then the
 * server, and set pid to -1 once it is reaped, so later calls do not signal a stranger's process.
 */
#include "ServerProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ServerProcess::ServerProcess(const std::string& folder, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env,
                             const std::vector<std::string>& prefix)
{
  // The serial keeps the log and port files of several servers in one folder apart.
  static int serial = 0;
  const std::string tag = std::to_string(++serial);
  log_path = folder + "/server" + tag + ".log";
  const std::string port_file = folder + "/port" + tag;
  // A leftover port file would be read below as the new server's port.
  std::filesystem::remove(port_file);
  std::vector<std::string> all = prefix;
  const std::vector<std::string> own{Binary(), "--port", "0", "--port-file", port_file, "--log-level", "debug"};
  all.insert(all.end(), own.begin(), own.end());
  all.insert(all.end(), args.begin(), args.end());

  pid = fork();
  if (pid == 0) {
    const int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDWR);
    dup2(log, 2);
    dup2(null, 1);
    dup2(null, 0);
    // Set after the fork, so these variables reach the server and not the test program; they
    // replace inherited ones of the same name.
    for (const auto& [name, value] : env) {
      setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    for (std::string& a : all) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(port_file);
    if (in >> port && port > 0) {
      if (const char* front = std::getenv("SORANO_TEST_THROUGH_PROXY"); front != nullptr && *front != '\0') {
        StartFront(folder + "/front" + tag);
      }
      return;
    }
    // IsUp() tests port > 0, so a failed reading must not leave a value behind.
    port = 0;
    int status = 0;
    // WNOHANG notices an early exit without blocking, so a bad configuration fails at once instead
    // of after 30 seconds.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      error = "the server exited at start:\n" + LogText();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  error = "the server did not come up:\n" + LogText();
}

ServerProcess::~ServerProcess()
{
  if (pid > 0) {
    Stop();
  }
}

void ServerProcess::StartFront(const std::string& dir)
{
  // Recorded before the script runs, so that StopFront also cleans up after a failed start.
  front_dir = dir;
  // nginx runs as another user when the tests run as root: it must pass through this folder.
  chmod(dir.substr(0, dir.rfind('/')).c_str(), 0711);
  const std::string command = "bash '" SORANO_SERVER_TESTS_DIR "/../../scripts/stack.sh' front '" + dir + "' " +
                              std::to_string(port) + " 2>'" + dir + ".log'";
  std::ifstream url;
  // If the script fails, url stays unopened and the read below fails too, so both cases share one
  // error path.
  if (std::system(command.c_str()) == 0) {
    url.open(dir + "/url");
  }
  std::string text;
  if (!(url >> text) || text.rfind(':') == std::string::npos) {
    error = "nginx did not come up in front of the server (" + dir + ".log)";
    port = 0;
    return;
  }
  port = std::stoi(text.substr(text.rfind(':') + 1));
  // This changes the test program's own environment; TestClient reads it when constructed, so
  // clients must be made after the server.
  setenv("SORANO_TEST_PROXY_CA", (dir + "/ca.pem").c_str(), 1);
}

void ServerProcess::StopFront()
{
  if (!front_dir.empty()) {
    const std::string command = "bash '" SORANO_SERVER_TESTS_DIR "/../../scripts/stack.sh' stop '" + front_dir + "'";
    std::system(command.c_str());
    front_dir.clear();
  }
}

int ServerProcess::Stop()
{
  StopFront();
  if (pid <= 0) {
    return -1;
  }
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      // A death by signal is reported as a shell does: signal 15 gives 143.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Still running after 20 seconds: it is killed and reaped, and -1 tells the caller that the stop
  // failed.
  Kill();
  return -1;
}

void ServerProcess::Kill()
{
  StopFront();
  if (pid > 0) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
  }
}

std::string ServerProcess::LogText() const
{
  std::ifstream in(log_path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ServerProcess::Binary()
{
  return SORANO_SERVER_BIN;
}

std::string ServerProcess::TempFolder(const std::string& name)
{
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/sorano-" + name + "-XXXXXX";
  // mkdtemp writes the final name into its argument, hence a writable copy ending in a zero byte.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder under " + pattern);
  }
  return buffer.data();
}
