#pragma once
// An effect synthesiser in the spirit of the classic chip-sound makers: each sound is a few
// tones with a pitch glide, vibrato, an envelope and filters, mixed, limited and faded at both
// ends so that it never clicks.

#include "audio/Wave.h"

#include <vector>

struct Tone
{
  eWave wave = eWave::TYPE_SQUARE;
  float start = 0;          // seconds from the beginning of the sound
  float length = 0.1f;      // seconds
  float f0 = 440, f1 = 440; // pitch at the start and the end (exponential glide)
  float attack = 0.004f;    // seconds
  float decay = 1.0f;       // 1 = a linear fade over the length; higher = faster, percussive
  float volume = 0.5f;
  float vibrato_hz = 0, vibrato = 0; // vibrato rate and depth in semitones
  float duty = 0.5f;                 // square pulse width
  float lowpass0 = 0, lowpass1 = 0;  // cutoff sweep in Hz, 0 = none
  float highpass = 0;                // Hz, 0 = none
  float fm_ratio = 0, fm_index = 0;  // frequency modulation for bells and metal
  float tremolo_hz = 0;              // amplitude wobble (sirens, shimmer)
};

class SfxSynth
{
public:
  /// Renders the tones into one buffer at `rate` Hz, normalised to a safe peak, with short fades.
  static std::vector<float> Render(const std::vector<Tone>& tones, int rate, float gain = 1.0f);
  /// A rising or falling run of notes: `semitones` above `base` Hz, one every `step` seconds.
  static std::vector<Tone> Arpeggio(const Tone& shape, float base, const std::vector<int>& semitones, float step);
};
