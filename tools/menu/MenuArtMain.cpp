// Draws the pieces of the option, help and ranking windows and of the tutorial into Image/Menu,
// and their contact sheet.
//   sorano_gen_menu_art --out ASSET_DIR [--label-font FONT --contact DIR]

#include "common/NamedPictureSet.h"
#include "common/ToolArgs.h"
#include "menu/MenuPainter.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
  try {
    const NamedPictureSet set{"Image/Menu", "menus.png", &MenuPainter::Names(), &MenuPainter::Paint};
    set.Write(ToolArgs(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorano_gen_menu_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
