#include "audio/SongRenderer.h"

#include "audio/Loudness.h"
#include "audio/Reverb.h"

#include <algorithm>
#include <cmath>

std::vector<float> SongRenderer::Render(const Song& song, int rate)
{
  const float beat_seconds = 60.0f / song.bpm;
  const size_t loop = static_cast<size_t>(std::llround(song.Seconds() * rate));
  const size_t tail = static_cast<size_t>(4 * rate);
  std::vector<float> dry(loop + tail, 0.0f), send(loop + tail, 0.0f);

  for (size_t p = 0; p < song.parts.size(); ++p) {
    const Part& part = song.parts[p];
    std::vector<float> buffer(loop + tail, 0.0f);
    uint32_t seed = static_cast<uint32_t>(p * 7919 + 1);
    for (const NoteEvent& e : part.notes) {
      float beat = e.beat;
      // Swing: off-beat eighths come late.
      const float frac = beat - std::floor(beat);
      if (song.swing > 0 && std::fabs(frac - 0.5f) < 0.01f) {
        beat += song.swing * 0.5f;
      }
      const size_t start = static_cast<size_t>(beat * beat_seconds * rate);
      Instrument::Play(part.instrument, buffer, start, e.midi, e.length * beat_seconds, e.velocity, rate, ++seed);
    }
    if (buffer.size() > loop + tail) {
      buffer.resize(loop + tail);
    }
    if (part.echo > 0) {
      // A dotted-eighth echo, two repeats.
      const size_t delay = static_cast<size_t>(0.75f * beat_seconds * rate);
      for (size_t i = buffer.size(); i-- > delay;) {
        buffer[i] += buffer[i - delay] * part.echo + (i >= 2 * delay ? buffer[i - 2 * delay] * part.echo * 0.5f : 0.0f);
      }
    }
    for (size_t i = 0; i < buffer.size(); ++i) {
      dry[i] += buffer[i] * part.gain;
      send[i] += buffer[i] * part.gain * part.reverb;
    }
  }

  // Fold what rings past the end back onto the beginning.
  for (size_t i = 0; i < tail; ++i) {
    dry[i] += dry[loop + i];
    send[i] += send[loop + i];
  }
  dry.resize(loop);
  send.resize(loop);

  // The reverb is warmed up on the end of the loop first, so its tail carries over the seam.
  Reverb reverb(static_cast<float>(rate), 0.6f, 0.4f);
  const size_t warm = std::min(loop, static_cast<size_t>(3 * rate));
  for (size_t i = loop - warm; i < loop; ++i) {
    reverb.Process(send[i]);
  }
  std::vector<float> out(loop);
  for (size_t i = 0; i < loop; ++i) {
    out[i] = dry[i] + reverb.Process(send[i]) * 0.9f;
  }

  // Level every track to the same loudness as the ear weighs it (a bass-heavy track needs more
  // than one of bright bells at the same RMS), then round off peaks gently.
  const double lufs = Loudness::Integrated(out, rate);
  const float k = std::isfinite(lufs) ? static_cast<float>(std::pow(10.0, (TRACK_LUFS - lufs) / 20.0)) : 1.0f;
  float peak = 1e-6f;
  for (float& v : out) {
    v = std::tanh(v * k * 1.2f) / 1.2f;
    peak = std::max(peak, std::fabs(v));
  }
  const float norm = std::min(1.0f, 0.92f / peak);
  for (float& v : out) {
    v *= norm;
  }
  return out;
}
