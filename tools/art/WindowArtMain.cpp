// Draws the pieces of the end-of-run windows into Image/Window, and their contact sheet.
//   sorano_gen_window_art --out ASSET_DIR [--label-font FONT --contact DIR]

#include "art/WindowPainter.h"
#include "common/NamedPictureSet.h"
#include "common/ToolArgs.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
  try {
    const NamedPictureSet set{"Image/Window", "windows.png", &WindowPainter::Names(), &WindowPainter::Paint};
    set.Write(ToolArgs(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorano_gen_window_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
