// Draws the house ads' pictures into the asset folder: Image/Ads/banner_1 … banner_3 and
// Image/Ads/movie_back, and their contact sheet.
//
//   sorano_gen_ads --out ASSET_DIR --font BOLD.otf [--contact DIR] [--label-font REGULAR.otf]

#include "ads/AdPainter.h"
#include "common/ContactSheet.h"
#include "common/Files.h"
#include "common/PngFile.h"
#include "common/TextPainter.h"
#include "common/ToolArgs.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
  try {
    const ToolArgs args(argc, argv);
    const std::string out = args.Require("out");
    const std::string contact = args.Get("contact");
    // The banners' captions are the game's live text; the font only labels the contact sheet.
    const std::string font = args.Require("font");
    const std::string dir = out + "/Image/Ads";
    Files::EnsureDir(dir);
    Files::RemoveFiles(dir, ".png");

    std::unique_ptr<TextPainter> labels;
    std::unique_ptr<ContactSheet> sheet;
    if (!contact.empty()) {
      labels = std::make_unique<TextPainter>(args.Get("label-font", font), 10);
      sheet = std::make_unique<ContactSheet>(2, 480, 140, labels.get(), false);
    }
    for (int n = 1; n <= AdPainter::BANNER_COUNT; ++n) {
      const Canvas banner = AdPainter::Banner(n);
      PngFile::Write(dir + "/banner_" + std::to_string(n) + ".png", banner);
      if (sheet) {
        sheet->Add(banner, "banner_" + std::to_string(n));
      }
    }
    const Canvas back = AdPainter::MovieBack();
    PngFile::Write(dir + "/movie_back.png", back, false, true);
    if (sheet) {
      sheet->Add(back, "movie_back");
      sheet->Write(contact + "/ads.png");
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorano_gen_ads: %s\n", e.what());
    return 1;
  }
}
