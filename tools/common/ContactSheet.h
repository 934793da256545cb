#pragma once
// One picture showing a whole set of generated pictures in a labelled grid, for review.

#include "common/Canvas.h"

#include <memory>
#include <string>
#include <vector>

class TextPainter;

class ContactSheet
{
public:
  /// A grid of `columns` cells of cell_w × cell_h pixels. `labels` (may be null: no labels)
  /// must outlive the sheet. `pixel_art` enlarges small pictures by whole pixels, without blur.
  ContactSheet(int columns, int cell_w, int cell_h, const TextPainter* labels, bool pixel_art);

  /// Adds a picture, fitted into the next cell, with a caption under it.
  void Add(const Canvas& picture, const std::string& label);
  /// Writes the sheet as a PNG (folders are created).
  void Write(const std::string& path) const;

private:
  struct Entry
  {
    Canvas picture;
    std::string label;
  };

  int columns, cell_w, cell_h;
  const TextPainter* labels;
  bool pixel_art;
  std::vector<Entry> entries;
};
