/*
 * Builds sound effects from lists of tones. Render mixes every tone into one buffer, each with its
 * own pitch glide, filters and envelope, then levels and softly limits the sum; Arpeggio prepares
 * a run of tones to pass to it.
 */
#include "audio/SfxSynth.h"

#include "audio/Biquad.h"

#include <algorithm>
#include <cmath>

std::vector<float> SfxSynth::Render(const std::vector<Tone>& tones, int rate, float gain)
{
  float end = 0;
  for (const Tone& t : tones) {
    end = std::max(end, t.start + t.length);
  }
  // The latest tone end plus 20 ms of room; an empty list gives just that much silence.
  const size_t total = static_cast<size_t>((end + 0.02f) * rate);
  std::vector<float> out(total, 0.0f);
  unsigned int noise = 0x1234567u;
  for (const Tone& t : tones) {
    const size_t s0 = static_cast<size_t>(t.start * rate);
    const size_t n = static_cast<size_t>(t.length * rate);
    float phase = 0, mod_phase = 0;
    Biquad lp, hp(eFilter::TYPE_HIGHPASS, std::max(t.highpass, 10.0f), 0.7f, static_cast<float>(rate));
    float held = 0;
    for (size_t i = 0; i < n && s0 + i < total; ++i) {
      const float u = static_cast<float>(i) / n, sec = static_cast<float>(i) / rate;
      // Glides by equal ratios rather than equal steps: from 200 to 800 Hz the midpoint is 400.
      // Both ends must be above zero.
      float f = t.f0 * std::pow(t.f1 / t.f0, u);
      if (t.vibrato > 0) {
        f *= std::pow(2.0f, t.vibrato * std::sin(sec * t.vibrato_hz * 6.2831853f) / 12.0f);
      }
      float value;
      if (t.wave == eWave::TYPE_NOISE) {
        // Pitched noise: a new random value at the note's rate gives it a colour.
        phase += f / rate;
        if (phase >= 1) {
          phase -= std::floor(phase);
          held = Wave::Noise(noise);
        }
        // Near the top of the range the held value would change almost every sample anyway, so
        // plain noise is used.
        value = f > rate * 0.4f ? Wave::Noise(noise) : held;
      } else {
        float pm = 0;
        if (t.fm_index > 0) {
          mod_phase += f * t.fm_ratio / rate;
          // The index is in radians and Wave::At takes cycles, hence the division. The modulation
          // fades out over the tone.
          pm = t.fm_index * (1 - u) * std::sin(mod_phase * 6.2831853f) / 6.2831853f;
        }
        phase += f / rate;
        value = Wave::At(t.wave, phase + pm, t.duty);
      }
      if (t.lowpass0 > 0) {
        if (i % 32 == 0) {
          // Without a second cutoff the target equals the first, so the filter stays put.
          const float target = t.lowpass1 > 0 ? t.lowpass1 : t.lowpass0;
          lp.Set(eFilter::TYPE_LOWPASS, t.lowpass0 * std::pow(target / t.lowpass0, u), 0.9f, static_cast<float>(rate));
        }
        value = lp.Process(value);
      }
      if (t.highpass > 0) {
        value = hp.Process(value);
      }
      float env = std::pow(std::max(0.0f, 1 - u), t.decay);
      if (sec < t.attack) {
        env *= sec / t.attack;
      }
      // Every tone closes with a few milliseconds of fade of its own.
      const float tail = static_cast<float>(n - i) / rate;
      if (tail < 0.004f) {
        env *= tail / 0.004f;
      }
      if (t.tremolo_hz > 0) {
        env *= 0.6f + 0.4f * std::sin(sec * t.tremolo_hz * 6.2831853f);
      }
      out[s0 + i] += value * env * t.volume;
    }
  }
  // Starts above zero so that silence does not divide by zero below.
  float peak = 1e-6f;
  for (float v : out) {
    peak = std::max(peak, std::fabs(v));
  }
  // Below full scale, so that the encoder's small overshoots never clip.
  const float k = std::min(0.8f / peak, 4.0f) * gain;
  for (size_t i = 0; i < total; ++i) {
    float v = out[i] * k;
    // Rounds off loud samples instead of cutting them; an input of 1 comes out as 0.9.
    v = std::tanh(v * 1.1f) / std::tanh(1.1f) * 0.9f;
    const float head = static_cast<float>(i) / rate, tail = static_cast<float>(total - i) / rate;
    if (head < 0.005f) {
      v *= head / 0.005f;
    }
    if (tail < 0.012f) {
      v *= tail / 0.012f;
    }
    out[i] = v;
  }
  return out;
}

std::vector<Tone> SfxSynth::Arpeggio(const Tone& shape, float base, const std::vector<int>& semitones, float step)
{
  std::vector<Tone> tones;
  for (size_t i = 0; i < semitones.size(); ++i) {
    Tone t = shape;
    t.start = shape.start + step * static_cast<float>(i);
    // Equal ends mean no glide, whatever the shape had. Base 440 with semitones 0, 4, 7 gives
    // about 440, 554 and 659 Hz, each starting `step` seconds after the last.
    t.f0 = t.f1 = base * std::pow(2.0f, semitones[i] / 12.0f);
    tones.push_back(t);
  }
  return tones;
}
