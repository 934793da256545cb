#pragma once
// File helpers shared by the content tools.

#include <string>
#include <vector>

class Files
{
public:
  /// Creates the folder that will hold `path` (and its parents) when missing.
  static void EnsureParent(const std::string& path);
  /// Creates a folder and its parents when missing.
  static void EnsureDir(const std::string& dir);
  /// Removes every file in `dir` whose name ends with `extension`, so a regenerated folder holds
  /// only what this run wrote.
  static void RemoveFiles(const std::string& dir, const std::string& extension);
  /// Writes bytes to a file; throws std::runtime_error on failure.
  static void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);
  /// Reads a UTF-8 text file as its lines (no line ends); throws when it cannot be read.
  static std::vector<std::string> ReadLines(const std::string& path);
};
