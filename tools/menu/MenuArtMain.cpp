// Draws the pieces of the option, help and ranking windows and of the tutorial into Image/Menu,
// and their contact sheet.
//   sorano_gen_menu_art --out ASSET_DIR [--label-font FONT --contact DIR]

#include "common/ContactSheet.h"
#include "common/Files.h"
#include "common/PngFile.h"
#include "common/TextPainter.h"
#include "common/ToolArgs.h"
#include "menu/MenuPainter.h"

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
  try {
    const ToolArgs args(argc, argv);
    const std::string out = args.Require("out");
    const std::string contact = args.Get("contact");
    const std::string dir = out + "/Image/Menu";
    Files::EnsureDir(dir);
    Files::RemoveFiles(dir, ".png");
    std::unique_ptr<TextPainter> labels;
    std::unique_ptr<ContactSheet> sheet;
    if (!contact.empty()) {
      labels = std::make_unique<TextPainter>(args.Require("label-font"), 10);
      sheet = std::make_unique<ContactSheet>(6, 128, 128, labels.get(), false);
    }
    for (const std::string& name : MenuPainter::Names()) {
      const Canvas picture = MenuPainter::Paint(name);
      PngFile::Write(dir + "/" + name + ".png", picture, true, false);
      if (sheet != nullptr) {
        sheet->Add(picture, name);
      }
    }
    if (sheet != nullptr) {
      sheet->Write(contact + "/menus.png");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorano_gen_menu_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
