/*
 * Builds a synthetic stretch of play as audio, in stages that each need the one before. Render
 * lays down the loudest track, loads the effect clips into a bank by name, fills a schedule of
 * effect names per game frame, then walks that schedule in time order to decide which asks sound
 * and adds those to the effects part. Only then are the two parts summed and limited. Two
 * generators with fixed seeds, one for the schedule and one for pitch and gain, make the result
 * repeatable. AsClip and WriteWav turn the interleaved buffers into a measurable clip or a file.
 */
#include "content/BusyMinute.h"

#include "content/SoundLevels.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/audio/PitchShift.h"
#include "platform/audio/WavHeader.h"
#include "presentation/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

namespace fs = std::filesystem;

namespace {

constexpr int FPS = 60;

// The names the sound manager limits per frame, with their frames.
int LimitFrames(const std::string& name)
{
  // 0 means the name has no frame limit; the copy rules in Render still hold for it.
  if (name == "se_count_down") {
    return 5;
  }
  for (const char* n : {"se_attack1", "se_attack2", "se_attack3", "se_attack4", "se_attack5", "se_damage", "se_shot",
                        "se_enemy_break", "se_ranking", "se_kati", "se_lock_off"}) {
    if (name == n) {
      return 3;
    }
  }
  return 0;
}

bool IsVaried(const std::string& name)
{
  return std::any_of(std::begin(AudioManager::VARIED_SE), std::end(AudioManager::VARIED_SE),
                     [&](const char* n) { return name == n; });
}

// The mixer's volume as it reaches a channel: steps of 1/128.
float MixerLevel(float volume)
{
  // For example 0.35 * 128 = 44.8 rounds to 45, giving 45/128 = 0.352. The clamp comes first, so a
  // gain that lifts the volume past 1 has no effect.
  return static_cast<float>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 128)) / 128.0f;
}

// Xorshift generator. The state must not start at 0, since shifts and xors would keep it there for
// good.
struct Rng
{
  uint32_t state;
  float Next()
  {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits over 2^24: a float holds them exactly, so the result stays below 1.
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  int Below(int n) { return std::min(n - 1, static_cast<int>(Next() * static_cast<float>(n))); }
};

struct Effect
{
  Clip clip;
  int limit = 0;
  // The first frame at which a limited effect may start again.
  int wait = 0;
  std::vector<int> started;
};

} // namespace

BusyMinute BusyMinute::Render(const fs::path& audio_dir, double seconds, int volume_bgm, int volume_se)
{
  // Only a negative volume means the starting one; 0 stays a real setting and mutes that part.
  volume_bgm = volume_bgm < 0 ? AudioManager::START_VOLUME_BGM : volume_bgm;
  volume_se = volume_se < 0 ? AudioManager::START_VOLUME_SE : volume_se;
  BusyMinute out;
  // Sample frames, two floats each: 60 s at 44100 is 2,646,000 frames. The effects loop below
  // counts in game frames of 1/60 s instead.
  const size_t frames = static_cast<size_t>(seconds * out.rate);
  out.music.assign(frames * 2, 0.0f);
  out.effects.assign(frames * 2, 0.0f);

  // The loudest track, looping.
  double loudest = -1e9;
  Clip track;
  for (const std::string& name : ContentFiles::Stems(audio_dir / "BGM", ".ogg")) {
    Clip c = ContentFiles::ReadOgg(audio_dir / "BGM" / (name + ".ogg"));
    const double lufs = SoundLevels::Loudness(c);
    // An unreadable clip has rate 0 and a silent one may have no finite loudness; neither can win.
    // If no track does, the music stays silent and the track name empty.
    if (c.rate > 0 && std::isfinite(lufs) && lufs > loudest) {
      loudest = lufs, track = std::move(c), out.track = name;
    }
  }
  const float music_volume = MixerLevel(static_cast<float>(volume_bgm) / 10.0f);
  if (!track.samples.empty()) {
    if (track.rate != out.rate) {
      // The mixer plays a track of another rate at its own, as this does.
      for (std::vector<float>* channel : {&track.samples, &track.second}) {
        const float ratio = static_cast<float>(track.rate) / static_cast<float>(out.rate);
        std::vector<float> resampled(PitchShift::OutputFrames(channel->size(), ratio));
        PitchShift::Resample(channel->data(), channel->size(), 1, ratio, resampled.data());
        *channel = std::move(resampled);
      }
    }
    // A mono track plays on both sides. The index below wraps at the first channel's length, so
    // the second must be as long.
    const std::vector<float>& right = track.second.empty() ? track.samples : track.second;
    for (size_t i = 0; i < frames; ++i) {
      const size_t j = i % track.samples.size();
      out.music[2 * i] = track.samples[j] * music_volume;
      out.music[2 * i + 1] = right[j] * music_volume;
    }
  }

  std::map<std::string, Effect> bank;
  for (const std::string& name : ContentFiles::Stems(audio_dir / "SE", ".ogg")) {
    Effect& e = bank[name];
    e.clip = ContentFiles::ReadOgg(audio_dir / "SE" / (name + ".ogg"));
    e.limit = LimitFrames(name);
  }

  // What the field asks for, frame by frame.
  std::vector<std::vector<std::string>> asks(static_cast<size_t>(seconds * FPS) + 1);
  // Asks past the end are dropped, so the fixed times below also work with a shorter length.
  const auto ask = [&](int frame, const std::string& name) {
    if (frame >= 0 && frame < static_cast<int>(asks.size())) {
      asks[static_cast<size_t>(frame)].push_back(name);
    }
  };
  Rng field{0xB05Eu};
  const int turn = 36; // a drop every 0.6 s
  for (int t = 0; t + turn <= static_cast<int>(asks.size()); t += turn) {
    ask(t, "se_ball_exit");
    const int merges = field.Below(3);
    for (int m = 0; m < merges; ++m) {
      const int at = t + 14 + m * 7;
      ask(at, "se_gattai");
      const int shots = 2 + field.Below(4);
      for (int s = 0; s < shots; ++s) {
        // A second merge comes at t + 21 and its hits land up to 19 frames later, at t + 40, so
        // hits can run into the next turn.
        const int land = at + 10 + field.Below(10);
        ask(land, "se_attack" + std::to_string(1 + field.Below(5)));
        ask(land, "se_kati");
      }
    }
    if (t / turn % 5 == 2) {
      ask(t + 20, field.Below(2) == 0 ? "se_heal" : "se_score");
    }
  }
  for (int s = 5; s < static_cast<int>(seconds); s += 5) {
    // Five effects in one frame, and a button pressed twice in it.
    for (const char* name : {"se_gattai", "se_attack3", "se_score", "se_heal", "se_enemy_break", "se_ok", "se_ok"}) {
      ask(s * FPS + 30, name);
    }
  }
  for (int s : {20, 50}) {
    ask(s * FPS, "se_enemy_break2");
    ask(s * FPS + 3, "se_warning2");
  }
  ask(35 * FPS, "se_warning");
  ask(35 * FPS + 40, "se_cutin");

  // Played as the sound manager plays them.
  Rng variation{0x5EEDA5u};
  const float effect_volume = static_cast<float>(volume_se) / 10.0f;
  std::vector<float> pitched;
  for (int frame = 0; frame < static_cast<int>(asks.size()); ++frame) {
    for (const std::string& name : asks[static_cast<size_t>(frame)]) {
      const auto it = bank.find(name);
      if (it == bank.end() || it->second.clip.samples.empty()) {
        continue;
      }
      Effect& e = it->second;
      int recent = 0;
      bool same_frame = false;
      for (int f : e.started) {
        same_frame = same_frame || f == frame;
        // Counts starts within the last COPY_FRAMES frames, this one included.
        recent += f > frame - AudioManager::COPY_FRAMES ? 1 : 0;
      }
      // A refused ask leaves no trace: it takes no variation numbers and does not extend the wait.
      // With a limit of 3, a start at frame 10 refuses 11 and 12 and lets 13 through.
      if (same_frame || recent >= AudioManager::COPY_CAP || (e.limit > 0 && e.wait > frame)) {
        continue;
      }
      if (e.limit > 0) {
        e.wait = frame + e.limit;
      }
      e.started.push_back(frame);
      float ratio = 1.0f, gain = 1.0f;
      if (IsVaried(name)) {
        const int count = static_cast<int>(std::size(AudioManager::PITCH_CENTS));
        // 1200 cents make an octave, so +100 cents gives 2^(1/12) = 1.059.
        ratio = std::exp2(AudioManager::PITCH_CENTS[variation.Below(count)] / 1200.0f);
        gain = std::pow(10.0f, (variation.Next() * 2 - 1) * AudioManager::GAIN_SPREAD_DB / 20.0f);
      }
      const std::vector<float>& src = e.clip.samples;
      pitched.resize(PitchShift::OutputFrames(src.size(), ratio));
      PitchShift::Resample(src.data(), src.size(), 1, ratio, pitched.data());
      const float level = MixerLevel(effect_volume * gain);
      // Multiplied before dividing to stay exact: frame 30 starts at 30 * 44100 / 60 = 22050.
      const size_t start = static_cast<size_t>(frame) * out.rate / FPS;
      // A sound still ringing at the end is cut there. Only the clip's first channel is used,
      // equally on both sides.
      for (size_t i = 0; i < pitched.size() && start + i < frames; ++i) {
        out.effects[2 * (start + i)] += pitched[i] * level;
        out.effects[2 * (start + i) + 1] += pitched[i] * level;
      }
      ++out.sounds;
    }
  }

  out.mix.resize(frames * 2);
  for (size_t i = 0; i < out.mix.size(); ++i) {
    out.mix[i] = out.music[i] + out.effects[i];
    // Counts left and right samples separately, before the limiter changes the mix in place.
    out.clipped_unlimited += std::fabs(out.mix[i]) >= 0.999f ? 1 : 0;
  }
  // In the buffers the mixer hands its output step.
  AudioLimiter limiter(out.rate);
  // One limiter takes the blocks in order, since its gain carries over from call to call. The last
  // block may be shorter: 1008 frames for a full minute.
  for (size_t f = 0; f < frames; f += 1024) {
    limiter.Process(out.mix.data() + 2 * f, static_cast<int>(std::min<size_t>(1024, frames - f)), 2);
  }
  return out;
}

Clip BusyMinute::AsClip(const std::vector<float>& interleaved, int rate)
{
  Clip c;
  c.rate = rate, c.channels = 2;
  for (size_t i = 0; i + 1 < interleaved.size(); i += 2) {
    c.samples.push_back(interleaved[i]);
    c.second.push_back(interleaved[i + 1]);
  }
  return c;
}

bool BusyMinute::WriteWav(const fs::path& path, const std::vector<float>& interleaved, int rate)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    return false;
  }
  WavHeader::Write(f, 2, rate, 4, true, static_cast<uint32_t>(interleaved.size() * sizeof(float)));
  std::fwrite(interleaved.data(), sizeof(float), interleaved.size(), f);
  return std::fclose(f) == 0;
}
