// Draws the pieces of the end-of-run windows into Image/Window, and their contact sheet.
//   sorano_gen_window_art --out ASSET_DIR [--label-font FONT --contact DIR]

#include "art/WindowPainter.h"
#include "common/ContactSheet.h"
#include "common/Files.h"
#include "common/PngFile.h"
#include "common/TextPainter.h"
#include "common/ToolArgs.h"

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
  try {
    const ToolArgs args(argc, argv);
    const std::string out = args.Require("out");
    const std::string contact = args.Get("contact");
    const std::string dir = out + "/Image/Window";
    Files::EnsureDir(dir);
    Files::RemoveFiles(dir, ".png");
    std::unique_ptr<TextPainter> labels;
    std::unique_ptr<ContactSheet> sheet;
    if (!contact.empty()) {
      labels = std::make_unique<TextPainter>(args.Require("label-font"), 10);
      sheet = std::make_unique<ContactSheet>(6, 128, 128, labels.get(), false);
    }
    for (const std::string& name : WindowPainter::Names()) {
      const Canvas picture = WindowPainter::Paint(name);
      PngFile::Write(dir + "/" + name + ".png", picture, true, false);
      if (sheet != nullptr) {
        sheet->Add(picture, name);
      }
    }
    if (sheet != nullptr) {
      sheet->Write(contact + "/windows.png");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorano_gen_window_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
