#pragma once
// The instruments of the little sky orchestra: plucked strings, chip leads, flute, bells,
// electric piano, marimba, music box, strings, organ, brass, three basses and a drum kit.
// Each renders one note straight into a buffer.

#include <cstddef>
#include <cstdint>
#include <vector>

enum class eInstrument
{
  TYPE_PLUCK,
  TYPE_SQUARE_LEAD,
  TYPE_PULSE_LEAD,
  TYPE_FLUTE,
  TYPE_BELL,
  TYPE_EPIANO,
  TYPE_MARIMBA,
  TYPE_MUSIC_BOX,
  TYPE_STRINGS,
  TYPE_ORGAN,
  TYPE_BRASS,
  TYPE_SYNTH_BASS,
  TYPE_TRI_BASS,
  TYPE_PLUCK_BASS,
  TYPE_DRUMS,
};

// Drum sounds, by the note number of a drum part.
enum eDrum
{
  DRUM_KICK = 36,
  DRUM_RIM = 37,
  DRUM_SNARE = 38,
  DRUM_CLAP = 39,
  DRUM_HAT = 42,
  DRUM_TOM = 45,
  DRUM_OPEN_HAT = 46,
  DRUM_SHAKER = 70,
};

class Instrument
{
public:
  /// Adds one note of `instrument` to `out` from sample `start`: MIDI note `midi` (a drum for
  /// TYPE_DRUMS) held for `seconds`, at loudness `velocity` 0 … 1. The release may ring past the
  /// held time; `out` grows as needed. `seed` makes plucks and noises repeatable.
  static void Play(eInstrument instrument, std::vector<float>& out, size_t start, int midi, float seconds,
                   float velocity, int rate, uint32_t seed);
  /// How long a note rings after it is released, in seconds.
  static float Release(eInstrument instrument);
};
