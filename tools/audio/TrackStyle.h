#pragma once
// What makes each of the 18 play tracks itself: key, scale, tempo, metre, instruments, the
// chord progressions of its two themes and the patterns of its accompaniment.

#include "audio/Instrument.h"

#include <cstdint>
#include <vector>

enum class eScale
{
  TYPE_MAJOR,
  TYPE_MINOR,
  TYPE_DORIAN,
  TYPE_MIXOLYDIAN,
  TYPE_LYDIAN,
};

struct TrackStyle
{
  int root; // MIDI note of the tonic in the melody's octave
  eScale scale;
  float bpm;
  int meter; // 3 or 4
  float swing;
  std::vector<int> theme_a, theme_b; // eight chords each, as scale degrees 0 … 6
  eInstrument lead, counter, chords, bass;
  int chord_pattern; // 0 held pad, 1 eighth arpeggio, 2 sixteenth arpeggio, 3 off-beat stabs, 4 waltz, 5 broken
  int bass_pattern;  // 0 roots, 1 root and fifth, 2 driving eighths, 3 walking, 4 syncopated
  int drum_pattern;  // 0 none, 1 pop, 2 half time, 3 shuffle, 4 march, 5 bossa, 6 waltz, 7 four on the floor, 8 shaker
  int density;       // melody: 0 sparse, 1 flowing, 2 busy
  uint32_t seed;

  /// The 18 styles; entry i − 1 is track "bgm_play" + i.
  static const std::vector<TrackStyle>& All();
};
