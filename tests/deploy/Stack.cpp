#include "deploy/Stack.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::string ReadText(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string out = text.str();
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
    out.pop_back();
  }
  return out;
}

std::string NewFolder()
{
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/sorano-stack-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw std::runtime_error("cannot make a folder under " + pattern);
  }
  // The database and nginx run as other users, who must reach their folders inside.
  chmod(buffer.data(), 0755);
  return buffer.data();
}
} // namespace

int Stack::Script(const std::string& action, const std::string& folder, const std::string& more)
{
  // Our own folder names and options only: nothing here comes from outside the test.
  const std::string command = "SORANO_SERVER_BIN='" SORANO_SERVER_BIN "' bash '" SORANO_SOURCE_DIR
                              "/scripts/stack.sh' " +
                              action + " '" + folder + "' " + more + " 2>>'" + folder + ".log'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Stack::Stack(int servers, const std::string& storage, const std::string& server_args)
{
  folder = NewFolder() + "/stack";
  setenv("SORANO_STACK_SERVER_ARGS", server_args.c_str(), 1);
  const int rc =
      Script("start", folder,
             "--servers " + std::to_string(servers) + " --storage " + storage + " --owner " + std::to_string(getpid()));
  if (rc != 0) {
    error = "stack.sh start failed (" + std::to_string(rc) + "):\n" + ReadText(folder + ".log");
    return;
  }
  url = ReadText(folder + "/url");
}

Stack::~Stack()
{
  Script("stop", folder);
  const std::string parent = folder.substr(0, folder.rfind('/'));
  // The stack's folder sits alone in a parent of its own, with the scripts' logs beside it.
  std::filesystem::remove_all(parent);
}

int Stack::ProxyPort() const
{
  return std::atoi(url.substr(url.rfind(':') + 1).c_str());
}

int Stack::ServerPort(int index) const
{
  return std::atoi(ReadText(folder + "/servers/" + std::to_string(index) + "/port").c_str());
}

pid_t Stack::ServerPid(int index) const
{
  return static_cast<pid_t>(std::atoi(ReadText(folder + "/servers/" + std::to_string(index) + "/pid").c_str()));
}

void Stack::KillServer(int index) const
{
  const pid_t pid = ServerPid(index);
  const int port = ServerPort(index);
  if (pid <= 0) {
    return;
  }
  kill(pid, SIGKILL);
  // Gone once its port refuses connections: until its last thread has ended, the dying process's
  // socket still takes them.
  for (int i = 0; i < 5000; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    const bool refused = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0;
    close(fd);
    if (refused) {
      return;
    }
    usleep(1000);
  }
}

std::string Stack::StrangerAuthority(const std::string& folder)
{
  return Script("ca", folder) == 0 ? folder : "";
}
