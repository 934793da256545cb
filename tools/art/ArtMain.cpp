// Draws every picture except the creatures: stages, balls and faces, items and medals, the
// small portraits sheet, the guide, effect textures and interface pieces, and their contact
// sheets.
//   sorano_gen_art --out ASSET_DIR --font BOLD_FONT [--label-font FONT] [--contact DIR]

#include "art/BallPainter.h"
#include "art/EffectPainter.h"
#include "art/ItemPainter.h"
#include "art/PortraitPainter.h"
#include "art/StagePainter.h"
#include "art/StageScenes.h"
#include "art/UiPainter.h"
#include "common/ContactSheet.h"
#include "common/Files.h"
#include "common/Parallel.h"
#include "common/PngFile.h"
#include "common/TextPainter.h"
#include "common/ToolArgs.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One picture to make: where it goes, how to paint it and how it is written. Painting is put off
// until the whole list exists, so the closures must own what they capture or refer to something
// that outlives the list.
struct Job
{
  std::string path; // relative to the asset folder
  std::function<Canvas()> paint;
  bool alpha = true;
  bool dither = false;
};

// The sheet of small portraits: four to a row, each named "minisd_16_" + its number. Cells stand
// apart by a clear gutter, so that a portrait drawn scaled with filtering never picks up the
// edge of its neighbour.
void WriteMiniSheet(const std::string& out)
{
  const int size = PortraitPainter::MINI_SIZE, columns = 4, gutter = 2;
  // Rounds up, so five portraits would take two rows. The gutter after the last column and row is
  // dropped from the sheet's size.
  const int rows = (PortraitPainter::MINI_COUNT + columns - 1) / columns;
  const int pitch = size + gutter;
  Canvas sheet(columns * pitch - gutter, rows * pitch - gutter);
  nlohmann::ordered_json sprites = nlohmann::ordered_json::array();
  for (int i = 0; i < PortraitPainter::MINI_COUNT; ++i) {
    // Portrait 5 lands in column 1 of row 1, at x = y = pitch. The index below records these same
    // coordinates, so the drawing and the entry must not drift apart.
    const int x = (i % columns) * pitch, y = (i / columns) * pitch;
    sheet.Draw(PortraitPainter::Mini(i), x, y);
    sprites.push_back({{"name", "minisd_16_" + std::to_string(i)}, {"x", x}, {"y", y}, {"w", size}, {"h", size}});
  }
  PngFile::Write(out + "/Image/minisd_16.png", sheet);
  const std::string index = nlohmann::ordered_json{{"sprites", sprites}}.dump(1) + "\n";
  Files::WriteBytes(out + "/Image/minisd_16.sheet.json", std::vector<unsigned char>(index.begin(), index.end()));
}

} // namespace

int main(int argc, char** argv)
{
  try {
    const ToolArgs args(argc, argv);
    const std::string out = args.Require("out");
    const std::string contact = args.Get("contact");
    // Both fonts are declared before the job list, whose logo and medal closures hold references
    // to them.
    const TextPainter logo_font(args.Require("font"), 104);
    const TextPainter digit_font(args.Require("font"), 22);
    std::unique_ptr<TextPainter> labels;
    if (!contact.empty()) {
      labels = std::make_unique<TextPainter>(args.Get("label-font", args.Require("font")), 10);
    }

    std::vector<Job> jobs;
    // The first stages are places painted in layers at the screen's size (tall, a half-size tall
    // one for small screens, wide): the far layer is the stage's picture (StageSmall, StageWide for
    // the other sizes), the others go to StageLayer; the rest are skies.
    for (int n = 1; n <= StagePainter::COUNT; ++n) {
      if (n <= StageScenes::COUNT) {
        struct Size
        {
          const char* far_folder;
          const char* suffix;
          int w, h;
        };
        for (const Size& size : {Size{"Stage", "", StageScenes::TALL_W, StageScenes::TALL_H},
                                 Size{"StageSmall", "_small", StageScenes::SMALL_W, StageScenes::SMALL_H},
                                 Size{"StageWide", "_wide", StageScenes::WIDE_W, StageScenes::WIDE_H}}) {
          // Copied into plain locals because size refers to an element of the loop's temporary
          // list, which is gone by the time the jobs run.
          const int w = size.w, h = size.h;
          jobs.push_back({std::string("Image/") + size.far_folder + "/" + std::to_string(n) + ".png",
                          [n, w, h] { return StageScenes::Paint(n, eStageLayer::TYPE_FAR, w, h); }, false});
          for (const auto& [layer, name] :
               {std::pair{eStageLayer::TYPE_MID, "mid"}, std::pair{eStageLayer::TYPE_NEAR, "near"}}) {
            // These layers keep the default alpha, since the far layer has to show through them;
            // stage 1's wide middle layer becomes Image/StageLayer/1_mid_wide.png.
            jobs.push_back({"Image/StageLayer/" + std::to_string(n) + "_" + name + size.suffix + ".png",
                            [n, layer, w, h] { return StageScenes::Paint(n, layer, w, h); }});
          }
        }
        continue;
      }
      // The single-picture stages are opaque as well, and the only jobs written with dithering.
      jobs.push_back(
          {"Image/Stage/" + std::to_string(n) + ".png", [n] { return StagePainter::Paint(n); }, false, true});
    }
    for (int n = 1; n <= 10; ++n) {
      jobs.push_back({"Image/Ball/ball_" + std::to_string(n) + ".png", [n] { return BallPainter::Ball(n); }});
      jobs.push_back({"Image/Chara/chara_" + std::to_string(n) + ".png", [n] { return BallPainter::Chara(n); }});
    }
    jobs.push_back({"Image/Item/item_heal.png", [] { return ItemPainter::Heal(); }});
    jobs.push_back({"Image/Item/item_bomb.png", [] { return ItemPainter::Bomb(); }});
    jobs.push_back({"Image/Item/item_score.png", [] { return ItemPainter::Score(); }});
    for (int place = 1; place <= 3; ++place) {
      jobs.push_back({"Image/rank" + std::to_string(place) + ".png",
                      [place, &digit_font] { return ItemPainter::Medal(place, &digit_font); }});
    }
    jobs.push_back({"Image/Guide/guide.png", [] { return PortraitPainter::Guide(); }});
    for (const std::string& name : EffectPainter::Names()) {
      // The name is captured by value, as the list that Names() returns need not live until the
      // job is run.
      jobs.push_back({"Image/Effect/" + name + ".png", [name] { return EffectPainter::Paint(name); }});
    }
    for (const std::string& name : UiPainter::Names()) {
      jobs.push_back({"Image/UI/" + name + ".png", [name] { return UiPainter::Paint(name); }});
    }
    jobs.push_back({"Image/UI/title_logo.png", [&logo_font] { return UiPainter::Logo(logo_font); }});

    // Emptying the folders removes pictures that no job makes any more, and has to happen before
    // the first one is written. Image itself is not in the list, so the medals and the portraits
    // sheet there are simply overwritten.
    for (const char* dir :
         {"Stage", "StageSmall", "StageWide", "StageLayer", "Ball", "Chara", "Item", "Guide", "Effect", "UI"}) {
      Files::EnsureDir(out + "/Image/" + dir);
      Files::RemoveFiles(out + "/Image/" + dir, ".png");
    }
    // Sized in advance so that each worker fills only its own slot, pictures[i] for jobs[i], and
    // needs no lock. The pictures stay in memory because the contact sheets reuse them.
    std::vector<Canvas> pictures(jobs.size());
    Parallel::For(static_cast<int>(jobs.size()), [&](int i) {
      pictures[i] = jobs[i].paint();
      PngFile::Write(out + "/" + jobs[i].path, pictures[i], jobs[i].alpha, jobs[i].dither);
    });
    WriteMiniSheet(out);

    if (!contact.empty()) {
      // Looks a finished picture up by its job path. A path with no job throws, which ends the run
      // with exit code 1, though the pictures themselves are already on disk by then.
      auto find = [&](const std::string& path) -> const Canvas& {
        for (size_t i = 0; i < jobs.size(); ++i) {
          if (jobs[i].path == path) {
            return pictures[i];
          }
        }
        throw std::logic_error("no picture " + path);
      };
      ContactSheet stages(8, 135, 240, labels.get(), false);
      for (int n = 1; n <= StagePainter::COUNT; ++n) {
        stages.Add(find("Image/Stage/" + std::to_string(n) + ".png"), std::to_string(n));
      }
      stages.Write(contact + "/stages.png");
      // The layered stages as the game first shows them, tall and wide.
      ContactSheet scenes(StageScenes::COUNT, 270, 480, labels.get(), false);
      for (int n = 1; n <= StageScenes::COUNT; ++n) {
        scenes.Add(StageScenes::Composite(n, 540, 960), std::to_string(n));
      }
      for (int n = 1; n <= StageScenes::COUNT; ++n) {
        scenes.Add(StageScenes::Composite(n, 640, 360), std::to_string(n) + " wide");
      }
      scenes.Write(contact + "/stage_scenes.png");
      // Ten to a row: the balls, then the faces, then both together, so each column shows one
      // number.
      ContactSheet balls(10, 128, 128, labels.get(), false);
      for (const char* kind : {"Ball/ball_", "Chara/chara_"}) {
        for (int n = 1; n <= 10; ++n) {
          balls.Add(find(std::string("Image/") + kind + std::to_string(n) + ".png"), std::to_string(n));
        }
      }
      for (int n = 1; n <= 10; ++n) {
        // As in play: the face over its ball, at the ball's relative size.
        Canvas both = find("Image/Ball/ball_" + std::to_string(n) + ".png");
        both.Draw(find("Image/Chara/chara_" + std::to_string(n) + ".png"), 0, 0);
        // The size grows evenly with the number: ball 1 gives 128 * 0.8 / 4.1, cut to 24 pixels,
        // and ball 10 gives 128 * 3.77 / 4.1, cut to 117.
        const int s = static_cast<int>(128 * (0.8f + 0.33f * (n - 1)) / 4.1f);
        balls.Add(both.Resized(s, s), std::to_string(n));
      }
      balls.Write(contact + "/balls.png");
      ContactSheet misc(8, 128, 128, labels.get(), false);
      for (size_t i = 0; i < jobs.size(); ++i) {
        const std::string& p = jobs[i].path;
        // Skips what the other sheets cover. "Image/Stage" has no closing slash on purpose of
        // matching: it also catches StageSmall, StageWide and StageLayer.
        if (p.rfind("Image/Stage", 0) == 0 || p.rfind("Image/Ball/", 0) == 0 || p.rfind("Image/Chara/", 0) == 0) {
          continue;
        }
        const size_t slash = p.find_last_of('/');
        // The 5 stands for the slash and ".png": "Image/Item/item_bomb.png" has 24 characters with
        // its last slash at 10, which leaves the 9 of "item_bomb".
        misc.Add(pictures[i], p.substr(slash + 1, p.size() - slash - 5));
      }
      for (int i = 0; i < PortraitPainter::MINI_COUNT; ++i) {
        // The portraits are painted again because they went straight into their sheet and have no
        // entry in pictures.
        misc.Add(PortraitPainter::Mini(i), "minisd_16_" + std::to_string(i));
      }
      misc.Write(contact + "/effects_ui.png");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorano_gen_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
