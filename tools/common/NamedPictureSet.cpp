/*
 * Empties the set's folder of PNGs, then paints each name once and uses that picture for both its
 * own file and the optional contact sheet.
 */
#include "common/NamedPictureSet.h"

#include "common/ContactSheet.h"
#include "common/Files.h"
#include "common/PngFile.h"
#include "common/TextPainter.h"
#include "common/ToolArgs.h"

#include <memory>

void NamedPictureSet::Write(const ToolArgs& args) const
{
  const std::string out = args.Require("out");
  const std::string contact = args.Get("contact");
  const std::string dir = out + "/" + folder;
  Files::EnsureDir(dir);
  Files::RemoveFiles(dir, ".png");
  // Declared before the sheet so that it is destroyed after it, because the sheet keeps a plain
  // pointer to it.
  std::unique_ptr<TextPainter> labels;
  std::unique_ptr<ContactSheet> sheet;
  if (!contact.empty()) {
    labels = std::make_unique<TextPainter>(args.Require("label-font"), 10);
    sheet = std::make_unique<ContactSheet>(6, 128, 128, labels.get(), false);
  }
  // Both names and paint must be set before Write is called.
  for (const std::string& name : *names) {
    const Canvas picture = paint(name);
    PngFile::Write(dir + "/" + name + ".png", picture, true, false);
    if (sheet != nullptr) {
      sheet->Add(picture, name);
    }
  }
  if (sheet != nullptr) {
    sheet->Write(contact + "/" + sheet_file);
  }
}
