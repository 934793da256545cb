#pragma once
// Writes a set of named interface pictures into one asset folder, and their contact sheet: the
// whole job of a small generator whose painter knows its names and paints one picture by name.

#include "common/Canvas.h"

#include <functional>
#include <string>
#include <vector>

class ToolArgs;

struct NamedPictureSet
{
  std::string folder;     ///< under the asset folder, e.g. "Image/Menu"; emptied of PNGs first
  std::string sheet_file; ///< the contact sheet's file name, e.g. "menus.png"
  const std::vector<std::string>* names = nullptr;
  std::function<Canvas(const std::string&)> paint;

  /// Reads --out, and --contact with --label-font, from `args`, then writes every picture as
  /// "<folder>/<name>.png" and, when --contact is given, the sheet. Throws on a bad argument or
  /// a failed write, like the other generators.
  void Write(const ToolArgs& args) const;
};
