/*
 * Wraps the file system and streams for reading text and for writing and clearing output.
 * WriteBytes makes the target's folder through EnsureParent first, so its callers need not.
 * Failures to read or write surface as exceptions, while clearing a folder that does not exist
 * does nothing.
 */
#include "common/Files.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

void Files::EnsureParent(const std::string& path)
{
  const fs::path parent = fs::path(path).parent_path();
  // A bare file name has no parent, and there is then no folder to create.
  if (!parent.empty()) {
    fs::create_directories(parent);
  }
}

void Files::EnsureDir(const std::string& dir)
{
  fs::create_directories(dir);
}

void Files::RemoveFiles(const std::string& dir, const std::string& extension)
{
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    return;
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // The length test must come first, or the unsigned subtraction would wrap for short names.
    // Subfolders are neither entered nor removed.
    if (entry.is_regular_file() && name.size() >= extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
      fs::remove(entry.path());
    }
  }
}

void Files::WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
  EnsureParent(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in its failed state, so this test catches that too.
  if (!out) {
    throw std::runtime_error("cannot write " + path);
  }
}

std::vector<std::string> Files::ReadLines(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode keeps the carriage return of Windows line ends, so it is removed here.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}
