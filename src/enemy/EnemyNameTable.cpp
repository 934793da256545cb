#include "enemy/EnemyNameTable.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <fstream>

std::vector<std::string> EnemyNameTable::Load(const std::string& asset_path, int expected_count)
{
  std::vector<std::string> names;
  std::ifstream in(Paths::Asset(asset_path));
  if (!in) {
    Log::Error("名前の表がありません: " + Paths::Asset(asset_path));
    return names;
  }
  names.reserve(static_cast<size_t>(expected_count));
  std::string line;
  while (std::getline(in, line)) {
    // Files written on Windows end their lines with CR LF.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    names.push_back(line);
  }
  // A final newline leaves no extra entry, but a blank line at the end of the file would.
  while (!names.empty() && names.back().empty()) {
    names.pop_back();
  }
  if (static_cast<int>(names.size()) != expected_count) {
    Log::Error("名前の表の数が違います: " + asset_path + " に " + std::to_string(names.size()) + " 件 (" +
               std::to_string(expected_count) + " 件のはず)");
  }
  return names;
}
