/*
 * Loads and saves the window's place as key=value lines. Load collects values in a fresh object
 * and replaces the current one only at the end, so half a size or position never gets through.
 * Save writes a temporary file and renames it over the old one.
 */
#include "platform/engine/WindowPlacement.h"

#include "platform/core/Log.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// The whole text must be one number within the limits: "800px", " 800" and an empty string all
// fail, and out then keeps its earlier value.
bool ParseInt(const std::string& text, int low, int high, int& out)
{
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < low || value > high) {
    return false;
  }
  out = value;
  return true;
}
} // namespace

// Returns false for a file holding only fullscreen=0, as that equals the defaults.
bool WindowPlacement::Load(const std::string& path)
{
  *this = WindowPlacement{};
  std::ifstream in(path);
  if (!in) {
    return false;
  }
  WindowPlacement read;
  std::string line;
  int w = 0;
  int h = 0;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      continue;
    }
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    int flag = 0;
    if (key == "x") {
      ParseInt(value, -MAX_SIDE, MAX_SIDE, read.x);
    } else if (key == "y") {
      ParseInt(value, -MAX_SIDE, MAX_SIDE, read.y);
    } else if (key == "width") {
      ParseInt(value, MIN_SIDE, MAX_SIDE, w);
    } else if (key == "height") {
      ParseInt(value, MIN_SIDE, MAX_SIDE, h);
    } else if (key == "fullscreen" && ParseInt(value, 0, 1, flag)) {
      read.fullscreen = flag == 1;
    }
  }
  // A size is kept only whole; a position only with both coordinates.
  if (w > 0 && h > 0) {
    read.width = w;
    read.height = h;
  }
  if (!read.HasPosition()) {
    read.x = read.y = UNPLACED;
  }
  *this = read;
  return HasSize() || HasPosition() || fullscreen;
}

bool WindowPlacement::Save(const std::string& path) const
{
  std::ostringstream out;
  if (HasPosition()) {
    out << "x=" << x << "\ny=" << y << "\n";
  }
  if (HasSize()) {
    out << "width=" << width << "\nheight=" << height << "\n";
  }
  out << "fullscreen=" << (fullscreen ? 1 : 0) << "\n";
  const std::string temp = path + ".new";
  {
    // The inner block closes the file before the rename. The flush brings write errors out here,
    // and a failed open is caught by the same test.
    std::ofstream file(temp, std::ios::trunc);
    file << out.str();
    if (!file.flush()) {
      Log::Warning("ウィンドウの位置を書けません: " + path);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // Logged before the cleanup, because remove overwrites ec.
    Log::Warning("ウィンドウの位置を書けません: " + path + ": " + ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}
