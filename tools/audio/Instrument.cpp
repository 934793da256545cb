/*
 * Renders single notes by adding samples to a shared float buffer, so overlapping notes mix by
 * summing. Play sends drums to Drum and plucked strings to their own delay-line loop; the other
 * instruments go through one per-sample loop that advances oscillator phases in cycles, shapes a
 * raw value v and multiplies it by an envelope and the velocity. Release sets both the fade after
 * the held time and how many samples are rendered. Oscillator and filter state is local to each
 * call, so notes do not influence one another.
 */
#include "audio/Instrument.h"

#include "audio/Biquad.h"
#include "audio/Wave.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float TAU = 6.2831853f;

// Equal temperament around note 69 = 440 Hz; twelve notes double the pitch, so 81 gives 880 Hz and
// 57 gives 220 Hz.
float Freq(int midi)
{
  return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// Attack, decay to a sustain level while held, then release; t in seconds.
float Adsr(float t, float held, float a, float d, float s, float r)
{
  float level;
  if (t < a) {
    level = t / a;
  } else if (t < a + d) {
    // Falls in a straight line from 1 to s: with a = 0.05, d = 0.1, s = 0.85, the level at t = 0.1
    // is 1 - 0.15 * 0.5 = 0.925.
    level = 1 - (1 - s) * (t - a) / d;
  } else {
    level = s;
  }
  if (t > held) {
    // The release starts from the level reached when the note was let go, not from s, otherwise a
    // short note would jump. With a = 0.05 and held = 0.025 it fades from 0.5.
    const float at_release = held < a ? held / a : (held < a + d ? 1 - (1 - s) * (held - a) / d : s);
    level = at_release * std::max(0.0f, 1 - (t - held) / r);
  }
  return level;
}

// Only ever lengthens the buffer, with silence, so notes already mixed in stay as they are. Both
// renderers call it before writing, which keeps every out[start + i] in range.
void Grow(std::vector<float>& out, size_t end)
{
  if (out.size() < end) {
    out.resize(end, 0.0f);
  }
}

// One drum hit; its length comes from the drum alone, since a hit has no held time. The noise
// start value depends only on the seed, and its unsigned arithmetic simply wraps for large seeds.
void Drum(std::vector<float>& out, size_t start, int drum, float velocity, int rate, uint32_t seed)
{
  unsigned int noise = seed * 2654435761u + 12345u;
  float length = 0.2f;
  switch (drum) {
  case DRUM_KICK: length = 0.32f; break;
  case DRUM_SNARE: length = 0.2f; break;
  case DRUM_CLAP: length = 0.22f; break;
  case DRUM_HAT: length = 0.05f; break;
  case DRUM_OPEN_HAT: length = 0.28f; break;
  case DRUM_RIM: length = 0.05f; break;
  case DRUM_TOM: length = 0.3f; break;
  // The shaker takes this length. A number outside eDrum does too, and then sounds as the tom, the
  // default of the switch below.
  default: length = 0.07f; break;
  }
  const size_t n = static_cast<size_t>(length * rate);
  Grow(out, start + n);
  Biquad hp(eFilter::TYPE_HIGHPASS, drum == DRUM_SHAKER ? 5000.0f : 7000.0f, 0.7f, static_cast<float>(rate));
  Biquad bp(eFilter::TYPE_BANDPASS, drum == DRUM_CLAP ? 1200.0f : 1800.0f, 0.8f, static_cast<float>(rate));
  float phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / rate, u = t / length;
    float v = 0;
    switch (drum) {
    case DRUM_KICK: {
      // The pitch drops from 165 Hz towards 45 Hz and is near 52 Hz after 0.1 s. Adding f / rate
      // to a running phase keeps the wave continuous while f changes; sin(f * t) would not.
      const float f = 45 + 120 * std::exp(-t * 28);
      phase += f / rate;
      v = std::sin(phase * TAU) * std::exp(-t * 9) * 1.0f + Wave::Noise(noise) * std::exp(-t * 300) * 0.15f;
      break;
    }
    case DRUM_SNARE: {
      phase += 190.0f / rate;
      v = std::sin(phase * TAU) * std::exp(-t * 30) * 0.5f + bp.Process(Wave::Noise(noise)) * std::exp(-t * 18) * 1.3f;
      break;
    }
    case DRUM_CLAP: {
      // The first 30 ms hold three bursts, each 4 ms at full level and 6 ms at 0.3, like several
      // hands landing; after that the noise just decays.
      const float bursts = (t < 0.03f) ? (std::fmod(t, 0.01f) < 0.004f ? 1.0f : 0.3f) : 1.0f;
      v = bp.Process(Wave::Noise(noise)) * std::exp(-t * 20) * bursts * 1.6f;
      break;
    }
    case DRUM_HAT:
    case DRUM_OPEN_HAT:
    case DRUM_SHAKER:
      v = hp.Process(Wave::Noise(noise)) * std::exp(-t * (drum == DRUM_OPEN_HAT ? 12.0f : 60.0f)) * 0.55f;
      break;
    case DRUM_RIM:
      phase += 1700.0f / rate;
      v = (std::sin(phase * TAU) * 0.6f + bp.Process(Wave::Noise(noise)) * 0.5f) * std::exp(-t * 90);
      break;
    default: { // tom
      const float f = 110 + 60 * std::exp(-t * 15);
      phase += f / rate;
      v = std::sin(phase * TAU) * std::exp(-t * 10);
      break;
    }
    }
    // The last tenth of the hit fades linearly to zero, because the exponential decays never reach
    // it and the cut would click. At u = 0.95 the factor is 0.5.
    const float fade = u > 0.9f ? (1 - u) / 0.1f : 1.0f;
    out[start + i] += v * velocity * fade;
  }
}

} // namespace

// Play adds this to the held time to get the rendered length, so a larger value also costs more
// samples and buffer. Drums return before Play uses it; their own lengths are set in Drum.
float Instrument::Release(eInstrument instrument)
{
  switch (instrument) {
  case eInstrument::TYPE_BELL:
  case eInstrument::TYPE_MUSIC_BOX: return 1.2f;
  case eInstrument::TYPE_STRINGS: return 0.6f;
  case eInstrument::TYPE_EPIANO:
  case eInstrument::TYPE_PLUCK:
  case eInstrument::TYPE_MARIMBA: return 0.5f;
  case eInstrument::TYPE_DRUMS: return 0.35f;
  default: return 0.12f;
  }
}

void Instrument::Play(eInstrument instrument, std::vector<float>& out, size_t start, int midi, float seconds,
                      float velocity, int rate, uint32_t seed)
{
  if (instrument == eInstrument::TYPE_DRUMS) {
    Drum(out, start, midi, velocity, rate, seed);
    return;
  }
  // From here `midi` is a pitch; on the drum path above it was a drum number.
  const float f = Freq(midi);
  const float release = Release(instrument);
  // Covers the held time plus the release: an organ note held for 0.5 s renders 0.62 s.
  const size_t n = static_cast<size_t>((seconds + release) * rate);
  Grow(out, start + n);
  unsigned int noise = seed * 2246822519u + 7u;
  float phase = 0, mod = 0, p2 = 0, p3 = 0;
  Biquad lp;
  const float r = static_cast<float>(rate);

  if (instrument == eInstrument::TYPE_PLUCK || instrument == eInstrument::TYPE_PLUCK_BASS) {
    // Karplus-Strong: a burst of noise in a short delay line that loses its brightness.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(r / f));
    // One period of the wave, so the line's length sets the pitch: 440 Hz at 44100 samples per
    // second gives 100 samples. The minimum of two leaves each sample a distinct neighbour and
    // keeps the modulus below from being zero.
    std::vector<float> line(period);
    for (float& v : line) {
      v = Wave::Noise(noise);
    }
    // Each pass through the line averages neighbours (the string dulls) and loses a little;
    // once the note is released it is damped much faster.
    const float held_loss = instrument == eInstrument::TYPE_PLUCK_BASS ? 0.994f : 0.997f;
    size_t pos = 0;
    lp.Set(eFilter::TYPE_LOWPASS, instrument == eInstrument::TYPE_PLUCK_BASS ? 900.0f : 5000.0f, 0.7f, r);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / r;
      const float cur = line[pos];
      const size_t next = (pos + 1) % period;
      // The loss applies once per pass, and there are about f passes per second, so high notes die
      // sooner: at 440 Hz, 0.997 leaves roughly a quarter of the level after one second, before
      // the averaging dulls it further.
      line[pos] = (cur + line[next]) * 0.5f * (t > seconds ? 0.97f : held_loss);
      pos = next;
      // A 2 ms rise hides the click of starting in the middle of noise; after the held time a
      // linear fade reaches zero at the end of the release.
      const float env = t > seconds ? std::max(0.0f, 1 - (t - seconds) / release) : std::min(1.0f, t / 0.002f);
      out[start + i] += lp.Process(cur) * env * velocity * 0.8f;
    }
    return;
  }

  if (instrument == eInstrument::TYPE_SQUARE_LEAD || instrument == eInstrument::TYPE_PULSE_LEAD ||
      instrument == eInstrument::TYPE_BRASS || instrument == eInstrument::TYPE_SYNTH_BASS) {
    lp.Set(eFilter::TYPE_LOWPASS, 3000, 0.8f, r);
  }
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / r;
    // The depth is 0 until 0.18 s and full at about 0.51 s, so short notes keep a steady pitch.
    float v = 0, env = 1;
    // Singing instruments get a vibrato that sets in after a moment.
    const float vib_depth = std::clamp((t - 0.18f) * 3.0f, 0.0f, 1.0f);
    switch (instrument) {
    case eInstrument::TYPE_SQUARE_LEAD:
    case eInstrument::TYPE_PULSE_LEAD: {
      const float vib = 1 + 0.006f * vib_depth * std::sin(t * 5.5f * TAU);
      phase += f * vib / r;
      const float duty = instrument == eInstrument::TYPE_PULSE_LEAD ? 0.125f : 0.5f;
      // The cutoff follows the note, 3520 Hz for a 440 Hz note, and stops at 5500 Hz. The test
      // also holds at i = 0, so the filter is set before its first sample.
      if (i % 64 == 0) {
        lp.Set(eFilter::TYPE_LOWPASS, std::min(f * 8, 5500.0f), 0.7f, r);
      }
      v = lp.Process(Wave::At(eWave::TYPE_SQUARE, phase, duty)) * 0.5f;
      env = Adsr(t, seconds, 0.008f, 0.15f, 0.7f, release);
      break;
    }
    case eInstrument::TYPE_FLUTE: {
      const float vib = 1 + 0.007f * vib_depth * std::sin(t * 5.0f * TAU);
      phase += f * vib / r;
      v = (Wave::At(eWave::TYPE_TRIANGLE, phase) * 0.8f + std::sin(phase * TAU * 2) * 0.12f) +
          Wave::Noise(noise) * 0.03f * std::exp(-t * 8);
      env = Adsr(t, seconds, 0.05f, 0.1f, 0.85f, release);
      break;
    }
    case eInstrument::TYPE_BELL: {
      // Frequency modulation at 3.5 times the note gives overtones that are not whole multiples of
      // it, hence the metallic ring. The index falls from 2.2 to about 0.11 after one second,
      // leaving almost a pure sine.
      mod += f * 3.5f / r;
      phase += f / r;
      const float index = 2.2f * std::exp(-t * 3.0f);
      v = std::sin(phase * TAU + index * std::sin(mod * TAU)) * 0.6f;
      env = std::exp(-t * 2.2f) * (t > seconds ? std::max(0.0f, 1 - (t - seconds) / release) : 1.0f);
      env *= std::min(1.0f, t / 0.002f);
      break;
    }
    case eInstrument::TYPE_EPIANO: {
      // The modulator runs at the note's own frequency, so the overtones stay harmonic. The index
      // falls from 1.6 to 0.2 and never quite to zero, which keeps a little colour in the tail.
      mod += f / r;
      phase += f / r;
      const float index = 1.4f * std::exp(-t * 5.0f) + 0.2f;
      v = std::sin(phase * TAU + index * std::sin(mod * TAU)) * 0.55f;
      env = std::exp(-t * 1.3f) * (t > seconds ? std::max(0.0f, 1 - (t - seconds) / release) : 1.0f);
      env *= std::min(1.0f, t / 0.003f) * (1 + 0.12f * std::sin(t * 4.5f * TAU));
      break;
    }
    case eInstrument::TYPE_MARIMBA: {
      phase += f / r;
      mod += f * 4.0f / r;
      v = std::sin(phase * TAU) * 0.7f + std::sin(mod * TAU) * 0.25f * std::exp(-t * 40);
      // The decay runs from the strike and takes no notice of the moment of release; `seconds`
      // only affects how many samples are rendered. The music box works the same way.
      env = std::exp(-t * 6.0f) * std::min(1.0f, t / 0.002f);
      break;
    }
    case eInstrument::TYPE_MUSIC_BOX: {
      phase += f / r;
      mod += f * 5.4f / r;
      v = std::sin(phase * TAU) * 0.55f + std::sin(mod * TAU) * 0.18f * std::exp(-t * 6);
      env = std::exp(-t * 2.6f) * std::min(1.0f, t / 0.002f);
      break;
    }
    case eInstrument::TYPE_STRINGS: {
      // Three slightly detuned saws through a soft filter.
      phase += f * 1.0f / r, p2 += f * 1.004f / r, p3 += f * 0.996f / r;
      // The detuned saws drift in and out of phase, at 440 Hz by about 1.8 cycles per second
      // against the middle one, which makes one note sound like a section.
      if (i % 64 == 0) {
        lp.Set(eFilter::TYPE_LOWPASS, std::min(f * 5, 3200.0f), 0.6f, r);
      }
      v = lp.Process(Wave::At(eWave::TYPE_SAW, phase) + Wave::At(eWave::TYPE_SAW, p2) + Wave::At(eWave::TYPE_SAW, p3)) *
          0.2f;
      env = Adsr(t, seconds, 0.22f, 0.3f, 0.85f, release);
      break;
    }
    case eInstrument::TYPE_ORGAN: {
      phase += f / r;
      v = (std::sin(phase * TAU) + 0.5f * std::sin(phase * TAU * 2) + 0.25f * std::sin(phase * TAU * 4)) * 0.35f;
      env = Adsr(t, seconds, 0.01f, 0.05f, 0.9f, release) * (1 + 0.1f * std::sin(t * 6.0f * TAU));
      break;
    }
    case eInstrument::TYPE_BRASS: {
      phase += f / r, p2 += f * 1.003f / r;
      // One envelope drives both loudness and filter, so louder is also brighter: for 440 Hz the
      // cutoff peaks at 3140 Hz and settles at 2084 Hz at the 0.6 sustain.
      const float open = Adsr(t, seconds, 0.06f, 0.2f, 0.6f, release);
      if (i % 32 == 0) {
        lp.Set(eFilter::TYPE_LOWPASS, 500 + open * std::min(f * 6, 4000.0f), 0.7f, r);
      }
      v = lp.Process(Wave::At(eWave::TYPE_SAW, phase) + Wave::At(eWave::TYPE_SAW, p2)) * 0.3f;
      env = open;
      break;
    }
    case eInstrument::TYPE_SYNTH_BASS: {
      phase += f / r;
      if (i % 32 == 0) {
        // The cutoff sweeps from 1800 Hz down towards 300 Hz, about 750 Hz after 0.1 s, which
        // gives each note a bright front and a dull body.
        lp.Set(eFilter::TYPE_LOWPASS, 300 + 1500 * std::exp(-t * 12), 1.0f, r);
      }
      v = lp.Process(Wave::At(eWave::TYPE_SQUARE, phase, 0.5f)) * 0.7f;
      env = Adsr(t, seconds, 0.004f, 0.1f, 0.75f, release);
      break;
    }
    case eInstrument::TYPE_TRI_BASS: {
      phase += f / r;
      v = Wave::At(eWave::TYPE_TRIANGLE, phase) * 0.8f + std::sin(phase * TAU * 2) * 0.1f;
      env = Adsr(t, seconds, 0.005f, 0.1f, 0.85f, release);
      break;
    }
    // A value without a case leaves v at 0, so the buffer grows but gains only silence.
    default: break;
    }
    out[start + i] += v * env * velocity;
  }
}
