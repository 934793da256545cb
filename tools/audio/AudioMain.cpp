// Synthesises every sound effect into Audio/SE and the 18 play tracks into Audio/BGM, and makes
// the voice folder the sound manager loads (the game plays no voices).
//   sorano_gen_audio --out ASSET_DIR [--only se|bgm]

#include "audio/Composer.h"
#include "audio/OggWriter.h"
#include "audio/SongRenderer.h"
#include "audio/SoundBank.h"
#include "audio/TrackStyle.h"
#include "common/Files.h"
#include "common/Parallel.h"
#include "common/ToolArgs.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr int MUSIC_RATE = 44100;
// Vorbis quality of the music: stereo at the full rate stays under 100 kB per ten seconds, which
// the page downloads with the rest.
constexpr float MUSIC_QUALITY = 0.0f;
constexpr float MUSIC_MIN_SECONDS = 42.0f; // a little over the forty the game asks for

} // namespace

int main(int argc, char** argv)
{
  try {
    const ToolArgs args(argc, argv);
    const std::string out = args.Require("out");
    const std::string only = args.Get("only");
    const std::string se_dir = out + "/Audio/SE", bgm_dir = out + "/Audio/BGM";
    Files::EnsureDir(se_dir);
    Files::EnsureDir(bgm_dir);
    Files::EnsureDir(out + "/Audio/VOICE");

    const std::vector<std::string>& names = SoundBank::Names();
    const std::vector<TrackStyle>& styles = TrackStyle::All();
    const bool do_se = only.empty() || only == "se", do_bgm = only.empty() || only == "bgm";
    if (do_se) {
      Files::RemoveFiles(se_dir, ".ogg");
    }
    if (do_bgm) {
      Files::RemoveFiles(bgm_dir, ".ogg");
    }
    // The long tracks first, so the short effects fill the gaps between threads.
    const int tracks = do_bgm ? static_cast<int>(styles.size()) : 0;
    const int effects = do_se ? static_cast<int>(names.size()) : 0;
    Parallel::For(tracks + effects, [&](int i) {
      if (i < tracks) {
        const Song song = Composer::Compose(styles[i], MUSIC_MIN_SECONDS);
        const StereoSamples music = SongRenderer::Render(song, MUSIC_RATE);
        OggWriter::WriteChannels(bgm_dir + "/bgm_play" + std::to_string(i + 1) + ".ogg", {&music.left, &music.right},
                                 MUSIC_RATE, MUSIC_QUALITY);
      } else {
        const std::string& name = names[i - tracks];
        OggWriter::Write(se_dir + "/" + name + ".ogg", SoundBank::Make(name), SoundBank::RATE, 0.4f);
      }
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorano_gen_audio: %s\n", e.what());
    return 1;
  }
  return 0;
}
