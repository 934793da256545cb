/*
 * Finds the folder for saved pictures from the desktop's user-dirs settings. GetPicturesDir reads
 * the settings file and hands its text to ParsePicturesDir, which touches no files itself; an
 * empty result leads to the default folder under home.
 */
#include "platform/io/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

std::string UserFolders::ParsePicturesDir(const std::string& user_dirs, const std::string& home)
{
  std::istringstream in(user_dirs);
  std::string line;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') {
      continue;
    }
    const std::string key = "XDG_PICTURES_DIR=";
    // The key is compared at the first non-blank character, so indented lines count too. The first
    // matching line decides the result.
    if (line.compare(start, key.size(), key) != 0) {
      continue;
    }
    std::string value = line.substr(start + key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // The format allows only an absolute path or one starting with $HOME.
    if (value.starts_with("$HOME")) {
      // "$HOME" is five characters: with home "/home/user", "$HOME/Pictures" becomes
      // "/home/user/Pictures".
      value = home + value.substr(5);
    }
    if (!value.starts_with("/")) {
      return {};
    }
    return value;
  }
  return {};
}

std::string UserFolders::GetPicturesDir()
{
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    return {};
  }
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG convention requires absolute paths.
  const std::string config_dir = config != nullptr && *config == '/' ? config : std::string(home) + "/.config";
  std::ifstream file(config_dir + "/user-dirs.dirs");
  std::stringstream text;
  text << file.rdbuf();
  std::string dir = ParsePicturesDir(text.str(), home);
  // A pictures folder that is the home folder itself is the convention's way of saying "none".
  if (dir.empty() || std::filesystem::path(dir) == std::filesystem::path(home)) {
    dir = std::string(home) + "/Pictures";
  }
  std::error_code ec;
  // With an error code the call does not throw; the path is returned whatever the outcome.
  std::filesystem::create_directories(dir, ec);
  return dir;
}
