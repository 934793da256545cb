// Draws the monster and boss sprites into Image/Enemy and Image/Boss, and their contact sheets.
//   sorano_gen_sprites --out ASSET_DIR [--contact DIR] [--font FONT_FILE]

#include "art/BossRoster.h"
#include "art/MonsterRoster.h"
#include "common/ContactSheet.h"
#include "common/Files.h"
#include "common/Parallel.h"
#include "common/PngFile.h"
#include "common/TextPainter.h"
#include "common/ToolArgs.h"

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Replaces the pictures of one folder and, if a sheet path is given, draws them all on a contact
// sheet. File names follow the order of the kits from 1, so moving a kit renames pictures. With a
// sheet path the list must not be empty, as the cell size comes from its first kit.
void WriteSet(const std::vector<std::unique_ptr<CreatureKit>>& kits, const std::string& dir, const std::string& sheet,
              const TextPainter* font, int columns)
{
  Files::EnsureDir(dir);
  // Without this, a shorter list would leave higher numbers from an earlier run behind.
  Files::RemoveFiles(dir, ".png");
  std::vector<Canvas> pictures(kits.size());
  // The vector already has its full size, and each task writes only its own slot and file.
  Parallel::For(static_cast<int>(kits.size()), [&](int i) {
    pictures[i] = kits[i]->Render();
    PngFile::Write(dir + "/" + std::to_string(i + 1) + ".png", pictures[i]);
  });
  if (!sheet.empty()) {
    const int cell = kits.front()->Size() * 2;
    ContactSheet contact(columns, cell, cell, font, true);
    for (size_t i = 0; i < pictures.size(); ++i) {
      contact.Add(pictures[i], std::to_string(i + 1));
    }
    contact.Write(sheet);
  }
}

} // namespace

int main(int argc, char** argv)
{
  try {
    const ToolArgs args(argc, argv);
    const std::string out = args.Require("out");
    // When this is empty, both sheet paths below are empty too and only the sprites are written.
    const std::string contact = args.Get("contact");
    std::unique_ptr<TextPainter> font;
    if (!contact.empty() && !args.Get("font").empty()) {
      font = std::make_unique<TextPainter>(args.Get("font"), 10);
    }
    WriteSet(MonsterRoster::Design(), out + "/Image/Enemy", contact.empty() ? "" : contact + "/monsters.png",
             font.get(), MonsterRoster::SHEET_COLUMNS);
    WriteSet(BossRoster::Design(), out + "/Image/Boss", contact.empty() ? "" : contact + "/bosses.png", font.get(),
             BossRoster::SHEET_COLUMNS);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorano_gen_sprites: %s\n", e.what());
    return 1;
  }
  return 0;
}
