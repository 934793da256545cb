/*
 * Collects pictures with their captions and lays them out row by row on one sheet. Add only stores
 * a copy; all layout happens in Write, once the number of entries, and so the sheet's height, is
 * known. Each picture is fitted into its cell and centred over a checkerboard, and the caption
 * goes in a strip directly below.
 */
#include "common/ContactSheet.h"

#include "common/PngFile.h"
#include "common/TextPainter.h"

#include <algorithm>

namespace {
constexpr int LABEL_H = 14;
}

ContactSheet::ContactSheet(int cols, int w, int h, const TextPainter* text, bool pixels)
    : columns(cols), cell_w(w), cell_h(h), labels(text), pixel_art(pixels)
{
}

void ContactSheet::Add(const Canvas& picture, const std::string& label)
{
  entries.push_back({picture, label});
}

void ContactSheet::Write(const std::string& path) const
{
  // Rounds up so a part-filled last row counts: 13 pictures in 6 columns need 3 rows. The column
  // count must be positive.
  const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
  const int label_h = labels != nullptr ? LABEL_H : 0;
  const int pitch_w = cell_w + 4, pitch_h = cell_h + label_h + 4;
  Canvas sheet(columns * pitch_w + 4, rows * pitch_h + 4);
  // A soft checkerboard shows where pictures are transparent.
  for (int y = 0; y < sheet.Height(); ++y) {
    for (int x = 0; x < sheet.Width(); ++x) {
      const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
      sheet.Set(x, y, dark ? Color::Hex(0x9AA4B8) : Color::Hex(0xAEB8CC));
    }
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const int cx = 4 + static_cast<int>(i % columns) * pitch_w;
    const int cy = 4 + static_cast<int>(i / columns) * pitch_h;
    const Canvas& pic = entries[i].picture;
    Canvas fitted;
    if (pixel_art && pic.Width() <= cell_w && pic.Height() <= cell_h) {
      // The largest whole factor that fits both ways: a 48 × 40 picture in a 128 × 128 cell is
      // doubled to 96 × 80.
      const int k = std::max(1, std::min(cell_w / pic.Width(), cell_h / pic.Height()));
      fitted = pic.ScaledNearest(k);
    } else {
      const float k = std::min(static_cast<float>(cell_w) / pic.Width(), static_cast<float>(cell_h) / pic.Height());
      // Truncation could reduce a very thin picture to zero pixels, so each side is kept at 1 or
      // more.
      fitted =
          pic.Resized(std::max(1, static_cast<int>(pic.Width() * k)), std::max(1, static_cast<int>(pic.Height() * k)));
    }
    sheet.Draw(fitted, cx + (cell_w - fitted.Width()) / 2, cy + (cell_h - fitted.Height()) / 2);
    if (labels != nullptr && !entries[i].label.empty()) {
      const Canvas text = labels->Render(entries[i].label, Color::Hex(0x1B2236));
      // A caption wider than the cell starts at the cell's left edge and loses its end, so it does
      // not run into the neighbour.
      sheet.Draw(text.Crop(0, 0, std::min(text.Width(), cell_w), std::min(text.Height(), label_h)),
                 cx + std::max(0, (cell_w - text.Width()) / 2), cy + cell_h);
    }
  }
  PngFile::Write(path, sheet, false, false);
}
