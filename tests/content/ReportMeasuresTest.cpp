// The measures behind the content report, on small made-up inputs whose answers are known.

#include "common/LookAlike.h"
#include "content/ContentFiles.h"
#include "content/SoundLevels.h"

#include "audio/DcBlocker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A w × h picture with a filled ellipse (or box) of the given colour on a clear background.
Picture Figure(int w, int h, bool box, uint8_t r, uint8_t g, uint8_t b, float squash = 1.0f)
{
  Picture p;
  p.width = w, p.height = h;
  p.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f - w / 2.0f) / (w * 0.4f * squash), dy = (y + 0.5f - h / 2.0f) / (h * 0.4f);
      const bool inside = box ? std::fabs(dx) < 1 && std::fabs(dy) < 1 : dx * dx + dy * dy < 1;
      if (inside) {
        uint8_t* px = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
        // A lighter upper half, so that the figure has a colour layout.
        const uint8_t lift = y < h / 2 ? 60 : 0;
        px[0] = static_cast<uint8_t>(std::min(255, r + lift)), px[1] = static_cast<uint8_t>(std::min(255, g + lift));
        px[2] = static_cast<uint8_t>(std::min(255, b + lift)), px[3] = 255;
      }
    }
  }
  return p;
}

LookAlike::Print PrintOf(const Picture& p)
{
  return LookAlike::Of(p.width, p.height, p.rgba);
}

Clip Sine(double hz, double amplitude, double seconds, int rate = 48000)
{
  Clip c;
  c.rate = rate, c.channels = 1;
  for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
    c.samples.push_back(static_cast<float>(amplitude * std::sin(2 * 3.14159265358979 * hz * i / rate)));
  }
  return c;
}

} // namespace

TEST(ReportMeasures, RecoloursMatchAndOtherShapesDoNot)
{
  const auto round = PrintOf(Figure(48, 48, false, 200, 60, 60));
  const auto recoloured = PrintOf(Figure(48, 48, false, 40, 90, 210));
  const auto narrower = PrintOf(Figure(48, 48, false, 40, 90, 210, 0.85f));
  const auto square = PrintOf(Figure(48, 48, true, 200, 60, 60));
  EXPECT_EQ(LookAlike::Distance(round, recoloured), 0.0f);
  EXPECT_LT(LookAlike::Distance(round, narrower), 0.12f)
      << "a slightly narrower build still reads as the same creature";
  EXPECT_GT(LookAlike::SilhouetteDistance(round, square), 0.12f);
  // A picture drawn on a bigger canvas is cropped to its figure first.
  EXPECT_LT(LookAlike::Distance(round, PrintOf(Figure(80, 80, false, 200, 60, 60))), 0.03f);

  const std::vector<LookAlike::Print> set = {round, square, recoloured, square};
  EXPECT_EQ(LookAlike::SilhouetteGroups(set, 0.05f), 2);
  const auto pairs = LookAlike::ClosestPairs(set, 2);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].distance, 0.0f);
  // On a two-column sheet 1 and 3 sit one above the other, 2 and 3 do not touch.
  const auto neighbours = LookAlike::ClosestNeighbours(set, 2, 10);
  EXPECT_EQ(neighbours.size(), 4u);
  EXPECT_EQ(LookAlike::CountBelow(set, 0.01f, 2), 2) << "1 above 3 and 2 above 4";
}

TEST(ReportMeasures, LevelsOfKnownSignals)
{
  // A full-scale 1 kHz sine reads −3.0 LUFS (the measure's own reference) at any sample rate;
  // 6 dB less amplitude, 6 LU less.
  for (int rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    EXPECT_NEAR(SoundLevels::Loudness(Sine(1000, 1.0, 2.0, rate)), -3.01, 0.1);
    EXPECT_NEAR(SoundLevels::Loudness(Sine(1000, 0.5, 2.0, rate)), -9.03, 0.1);
  }
  // Deep bass weighs less than its RMS says, the presence range more.
  EXPECT_LT(SoundLevels::Loudness(Sine(30, 0.5, 2.0)), SoundLevels::Loudness(Sine(1000, 0.5, 2.0)) - 1.0);
  EXPECT_GT(SoundLevels::Loudness(Sine(4000, 0.5, 2.0)), SoundLevels::Loudness(Sine(1000, 0.5, 2.0)) + 2.0);
  // A clip shorter than one block is still measured; silence is not.
  EXPECT_NEAR(SoundLevels::Loudness(Sine(1000, 1.0, 0.1)), -3.01, 0.3);
  EXPECT_FALSE(std::isfinite(SoundLevels::Loudness(Sine(1000, 0.0, 1.0))));

  Clip loud = Sine(1000, 1.2, 0.1);
  EXPECT_GT(SoundLevels::ClippedSamples(loud), 0);
  EXPECT_EQ(SoundLevels::ClippedSamples(Sine(1000, 0.9, 0.1)), 0);
  EXPECT_NEAR(SoundLevels::PeakDb(Sine(1000, 0.5, 0.1)), -6.02, 0.05);
  EXPECT_NEAR(SoundLevels::RmsDb(Sine(1000, 1.0, 1.0)), -3.01, 0.05);
  // A whole number of cycles loops without a jump; half a cycle more ends at the far side.
  EXPECT_LE(SoundLevels::SeamStep(Sine(1000, 0.5, 1.0)), SoundLevels::StepQuantile(Sine(1000, 0.5, 1.0), 0.999));
  Clip cut = Sine(1000, 0.5, 1.0);
  cut.samples.resize(cut.samples.size() - 12);
  EXPECT_GT(SoundLevels::SeamStep(cut), SoundLevels::StepQuantile(cut, 0.999));
}

TEST(ReportMeasures, OffsetsAreFoundAndTheGeneratorsTakeThemOut)
{
  struct Case
  {
    const char* what;
    float first, second; // offsets of the two channels (the second absent when NAN)
    double dc;
  };
  const Case cases[] = {
      {"a centred tone", 0.0f, NAN, 0.0},
      {"a tone a quarter below centre", -0.26f, NAN, -0.26},
      {"stereo, the right channel off", 0.0f, 0.1f, 0.1},
  };
  for (const Case& c : cases) {
    Clip clip = Sine(440, 0.5, 1.0, 44100);
    for (float& v : clip.samples) {
      v += c.first;
    }
    if (!std::isnan(c.second)) {
      clip.second = Sine(440, 0.5, 1.0, 44100).samples;
      for (float& v : clip.second) {
        v += c.second;
      }
    }
    EXPECT_NEAR(SoundLevels::DcOffset(clip), c.dc, 1e-3) << c.what;
  }

  // A short effect and a loop rendered off centre come out centred; the effect still starts
  // and ends at rest, and the loop's seam stays as smooth as the wave itself.
  Clip effect = Sine(300, 0.6, 0.15, 44100);
  for (size_t i = 0; i < effect.samples.size(); ++i) {
    const float fade = std::min(1.0f, std::min(i, effect.samples.size() - 1 - i) / 200.0f);
    effect.samples[i] = (effect.samples[i] - 0.1f) * fade;
  }
  DcBlocker::Clip(effect.samples, 44100);
  EXPECT_LT(std::fabs(SoundLevels::DcOffset(effect)), 1e-4);
  EXPECT_EQ(effect.samples.front(), 0.0f);
  EXPECT_EQ(effect.samples.back(), 0.0f);

  Clip loop = Sine(441, 0.5, 1.0, 44100); // a whole number of periods
  for (float& v : loop.samples) {
    v -= 0.26f;
  }
  DcBlocker::Loop(loop.samples, 44100);
  EXPECT_LT(std::fabs(SoundLevels::DcOffset(loop)), 1e-4);
  EXPECT_LT(SoundLevels::SeamStep(loop), SoundLevels::StepQuantile(loop, 0.999) * 1.5);
}
