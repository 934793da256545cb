#include "audio/SongRenderer.h"

#include "audio/DcBlocker.h"
#include "audio/Loudness.h"
#include "audio/Reverb.h"

#include <algorithm>
#include <cmath>

namespace {

// The kit spread as a drummer sits: kick and snare in the middle, the hats a little to the
// right, toms and the rim a little to the left, the shaker further out.
float DrumPan(int midi)
{
  switch (midi) {
  case DRUM_HAT:
  case DRUM_OPEN_HAT: return 0.3f;
  case DRUM_TOM:
  case DRUM_RIM: return -0.25f;
  case DRUM_SHAKER: return -0.45f;
  default: return 0.0f;
  }
}

// Constant-power gains for a place −1 … 1, with the middle at unity on both sides.
void PanGains(float pan, float& left, float& right)
{
  const float theta = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.78539816f;
  left = std::cos(theta) * 1.41421356f;
  right = std::sin(theta) * 1.41421356f;
}

} // namespace

StereoSamples SongRenderer::Render(const Song& song, int rate)
{
  const float beat_seconds = 60.0f / song.bpm;
  const size_t loop = static_cast<size_t>(std::llround(song.Seconds() * rate));
  const size_t tail = static_cast<size_t>(4 * rate);
  std::vector<float> left(loop + tail, 0.0f), right(loop + tail, 0.0f), send(loop + tail, 0.0f);

  for (size_t p = 0; p < song.parts.size(); ++p) {
    const Part& part = song.parts[p];
    const bool drums = part.instrument == eInstrument::TYPE_DRUMS;
    // One buffer for each place the part's notes sit at (a drum kit's pieces sit apart).
    std::vector<float> places;
    std::vector<std::vector<float>> buffers;
    uint32_t seed = static_cast<uint32_t>(p * 7919 + 1);
    for (const NoteEvent& e : part.notes) {
      const float pan = drums ? DrumPan(e.midi) : part.pan;
      size_t b = 0;
      while (b < places.size() && places[b] != pan) {
        ++b;
      }
      if (b == places.size()) {
        places.push_back(pan);
        buffers.emplace_back(loop + tail, 0.0f);
      }
      float beat = e.beat;
      // Swing: off-beat eighths come late.
      const float frac = beat - std::floor(beat);
      if (song.swing > 0 && std::fabs(frac - 0.5f) < 0.01f) {
        beat += song.swing * 0.5f;
      }
      const size_t start = static_cast<size_t>(beat * beat_seconds * rate);
      Instrument::Play(part.instrument, buffers[b], start, e.midi, e.length * beat_seconds, e.velocity, rate, ++seed);
    }
    for (size_t b = 0; b < buffers.size(); ++b) {
      std::vector<float>& buffer = buffers[b];
      if (buffer.size() > loop + tail) {
        buffer.resize(loop + tail);
      }
      if (part.echo > 0) {
        // A dotted-eighth echo, two repeats.
        const size_t delay = static_cast<size_t>(0.75f * beat_seconds * rate);
        for (size_t i = buffer.size(); i-- > delay;) {
          buffer[i] +=
              buffer[i - delay] * part.echo + (i >= 2 * delay ? buffer[i - 2 * delay] * part.echo * 0.5f : 0.0f);
        }
      }
      float gl = 1, gr = 1;
      PanGains(places[b], gl, gr);
      for (size_t i = 0; i < buffer.size(); ++i) {
        const float v = buffer[i] * part.gain;
        left[i] += v * gl;
        right[i] += v * gr;
        send[i] += v * part.reverb;
      }
    }
  }

  // Fold what rings past the end back onto the beginning.
  for (std::vector<float>* channel : {&left, &right, &send}) {
    std::vector<float>& c = *channel;
    for (size_t i = 0; i < tail; ++i) {
      c[i] += c[loop + i];
    }
    c.resize(loop);
  }

  // One room heard from two sides: the right reverb's delays are a little longer than the left's.
  // Both are warmed up on the end of the loop first, so their tails carry over the seam.
  Reverb reverb_left(static_cast<float>(rate), 0.6f, 0.4f), reverb_right(static_cast<float>(rate), 0.6f, 0.4f, 23);
  const size_t warm = std::min(loop, static_cast<size_t>(3 * rate));
  for (size_t i = loop - warm; i < loop; ++i) {
    reverb_left.Process(send[i]);
    reverb_right.Process(send[i]);
  }
  for (size_t i = 0; i < loop; ++i) {
    left[i] += reverb_left.Process(send[i]) * 0.9f;
    right[i] += reverb_right.Process(send[i]) * 0.9f;
  }
  send.clear();
  DcBlocker::Loop(left, rate);
  DcBlocker::Loop(right, rate);

  // Level every track to the same loudness as the ear weighs it (a bass-heavy track needs more
  // than one of bright bells at the same RMS), then round off peaks gently. The rounding of a
  // lopsided wave leaves an offset of its own, taken out again before the final level.
  const double lufs = Loudness::Integrated(std::vector<const std::vector<float>*>{&left, &right}, rate);
  const float k = std::isfinite(lufs) ? static_cast<float>(std::pow(10.0, (TRACK_LUFS - lufs) / 20.0)) : 1.0f;
  for (std::vector<float>* channel : {&left, &right}) {
    for (float& v : *channel) {
      v = std::tanh(v * k * 1.2f) / 1.2f;
    }
    DcBlocker::Loop(*channel, rate);
  }
  float peak = 1e-6f;
  for (const std::vector<float>* channel : {&left, &right}) {
    for (float v : *channel) {
      peak = std::max(peak, std::fabs(v));
    }
  }
  const float norm = std::min(1.0f, 0.92f / peak);
  for (std::vector<float>* channel : {&left, &right}) {
    for (float& v : *channel) {
      v *= norm;
    }
  }
  return {std::move(left), std::move(right)};
}
