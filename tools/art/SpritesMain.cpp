// Draws the monster and boss sprites into Image/Enemy and Image/Boss, and their contact sheets.
//   sorano_gen_sprites --out ASSET_DIR --names DATA_DIR [--contact DIR] [--font FONT_FILE]
// DATA_DIR holds monster_names.txt and boss_names.txt: each creature looks as its name says.

#include "art/BossRoster.h"
#include "art/MonsterRoster.h"
#include "art/NameWords.h"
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

// Writes one set of pictures and, if `sheet` is not empty, a contact sheet of them. `font` may be
// null when no labels font was given.
void WriteSet(const std::vector<Creature>& creatures, const std::string& dir, const std::string& sheet,
              const TextPainter* font, int columns)
{
  Files::EnsureDir(dir);
  // Old pictures go first, so a list that has become shorter leaves none behind from the last run.
  Files::RemoveFiles(dir, ".png");
  // Each index writes a file of its own and only reads the list, so the calls need no lock. File
  // names count from 1.
  Parallel::For(static_cast<int>(creatures.size()), [&](int i) {
    PngFile::Write(dir + "/" + std::to_string(i + 1) + ".png", creatures[static_cast<size_t>(i)].picture);
  });
  if (!sheet.empty()) {
    // The first creature's size sets the cell for the whole sheet, so the list must have an entry
    // here.
    const int cell = creatures.front().kit->Size() * 2;
    ContactSheet contact(columns, cell, cell, font, true);
    for (size_t i = 0; i < creatures.size(); ++i) {
      contact.Add(creatures[i].picture, std::to_string(i + 1));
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
    const std::string names = args.Require("names");
    const std::string contact = args.Get("contact");
    std::unique_ptr<TextPainter> font;
    // The font is loaded just when a sheet is wanted as well; otherwise the pointer stays null.
    if (!contact.empty() && !args.Get("font").empty()) {
      font = std::make_unique<TextPainter>(args.Get("font"), 10);
    }
    WriteSet(MonsterRoster::Design(NameWords::ReadList(names + "/monster_names.txt")), out + "/Image/Enemy",
             contact.empty() ? "" : contact + "/monsters.png", font.get(), MonsterRoster::SHEET_COLUMNS);
    WriteSet(BossRoster::Design(NameWords::ReadList(names + "/boss_names.txt")), out + "/Image/Boss",
             contact.empty() ? "" : contact + "/bosses.png", font.get(), BossRoster::SHEET_COLUMNS);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorano_gen_sprites: %s\n", e.what());
    return 1;
  }
  return 0;
}
