#include "audio/TrackStyle.h"

namespace {

using I = eInstrument;

// Eight-bar progressions (scale degrees). Each ends on a chord that leads back to the start.
const std::vector<int> POP = {0, 4, 5, 3, 0, 4, 3, 4};
const std::vector<int> ROYAL = {3, 4, 2, 5, 3, 4, 0, 4};
const std::vector<int> FIFTIES = {0, 5, 3, 4, 0, 5, 1, 4};
const std::vector<int> CANON = {0, 4, 5, 2, 3, 0, 3, 4};
const std::vector<int> SAD_POP = {5, 3, 0, 4, 5, 3, 1, 4};
const std::vector<int> HYMN = {0, 3, 0, 4, 5, 3, 1, 4};
const std::vector<int> MINOR_EPIC = {0, 5, 2, 6, 0, 5, 6, 6};
const std::vector<int> MINOR_DRIVE = {0, 3, 6, 2, 5, 3, 4, 4};
const std::vector<int> MINOR_STEP = {0, 6, 5, 6, 0, 6, 5, 4};
const std::vector<int> DORIAN_VAMP = {0, 3, 0, 3, 0, 6, 3, 6};
const std::vector<int> MIXO = {0, 6, 3, 0, 0, 6, 3, 4};
const std::vector<int> LYDIAN_FLOAT = {0, 1, 0, 1, 5, 2, 3, 4};
const std::vector<int> LIFT = {3, 0, 4, 5, 3, 0, 1, 4};
const std::vector<int> MINOR_LIFT = {5, 6, 2, 5, 3, 6, 4, 4};

} // namespace

const std::vector<TrackStyle>& TrackStyle::All()
{
  static const std::vector<TrackStyle> STYLES = {
      // 1: a bright morning march through the meadow clouds.
      {72, eScale::TYPE_MAJOR, 126, 4, 0, POP, ROYAL, I::TYPE_SQUARE_LEAD, I::TYPE_BELL, I::TYPE_PLUCK,
       I::TYPE_TRI_BASS, 1, 1, 1, 1, 101},
      // 2: a light skipping tune on a flute.
      {74, eScale::TYPE_MAJOR, 112, 4, 0.22f, FIFTIES, LIFT, I::TYPE_FLUTE, I::TYPE_MARIMBA, I::TYPE_EPIANO,
       I::TYPE_PLUCK_BASS, 3, 1, 3, 1, 202},
      // 3: a gentle waltz on the music box.
      {76, eScale::TYPE_MAJOR, 132, 3, 0, HYMN, CANON, I::TYPE_MUSIC_BOX, I::TYPE_FLUTE, I::TYPE_STRINGS,
       I::TYPE_TRI_BASS, 4, 0, 6, 1, 303},
      // 4: a quick chip tune for a brisk climb.
      {69, eScale::TYPE_MAJOR, 150, 4, 0, CANON, POP, I::TYPE_PULSE_LEAD, I::TYPE_SQUARE_LEAD, I::TYPE_PLUCK,
       I::TYPE_SYNTH_BASS, 2, 2, 7, 2, 404},
      // 5: a wistful minor tune on electric piano.
      {69, eScale::TYPE_MINOR, 96, 4, 0, MINOR_EPIC, MINOR_LIFT, I::TYPE_EPIANO, I::TYPE_BELL, I::TYPE_STRINGS,
       I::TYPE_TRI_BASS, 5, 0, 2, 1, 505},
      // 6: a marimba bossa in the warm afternoon.
      {70, eScale::TYPE_MAJOR, 118, 4, 0, FIFTIES, HYMN, I::TYPE_MARIMBA, I::TYPE_FLUTE, I::TYPE_EPIANO,
       I::TYPE_PLUCK_BASS, 3, 4, 5, 1, 606},
      // 7: a heroic minor theme with brass.
      {67, eScale::TYPE_MINOR, 138, 4, 0, MINOR_DRIVE, MINOR_EPIC, I::TYPE_BRASS, I::TYPE_SQUARE_LEAD, I::TYPE_STRINGS,
       I::TYPE_SYNTH_BASS, 1, 2, 1, 1, 707},
      // 8: a sunset song, slow and tender.
      {72, eScale::TYPE_MAJOR, 84, 4, 0, SAD_POP, ROYAL, I::TYPE_FLUTE, I::TYPE_MUSIC_BOX, I::TYPE_STRINGS,
       I::TYPE_TRI_BASS, 0, 0, 8, 0, 808},
      // 9: a dusky dorian groove.
      {67, eScale::TYPE_DORIAN, 104, 4, 0.18f, DORIAN_VAMP, MIXO, I::TYPE_EPIANO, I::TYPE_PULSE_LEAD, I::TYPE_ORGAN,
       I::TYPE_PLUCK_BASS, 3, 3, 3, 1, 909},
      // 10: rain: a pattering minor piece on plucked strings.
      {74, eScale::TYPE_MINOR, 120, 4, 0, MINOR_STEP, MINOR_LIFT, I::TYPE_PLUCK, I::TYPE_BELL, I::TYPE_EPIANO,
       I::TYPE_TRI_BASS, 2, 1, 2, 2, 1010},
      // 11: the storm: fast and urgent.
      {64, eScale::TYPE_MINOR, 160, 4, 0, MINOR_EPIC, MINOR_DRIVE, I::TYPE_SQUARE_LEAD, I::TYPE_BRASS, I::TYPE_PLUCK,
       I::TYPE_SYNTH_BASS, 2, 2, 7, 2, 1111},
      // 12: clearing skies, a hopeful organ hymn.
      {72, eScale::TYPE_MIXOLYDIAN, 108, 4, 0, MIXO, HYMN, I::TYPE_ORGAN, I::TYPE_BELL, I::TYPE_STRINGS,
       I::TYPE_TRI_BASS, 1, 1, 2, 1, 1212},
      // 13: moonlight waltz.
      {69, eScale::TYPE_MINOR, 120, 3, 0, MINOR_STEP, MINOR_EPIC, I::TYPE_EPIANO, I::TYPE_MUSIC_BOX, I::TYPE_STRINGS,
       I::TYPE_TRI_BASS, 4, 0, 6, 1, 1313},
      // 14: aurora: floating lydian bells.
      {74, eScale::TYPE_LYDIAN, 92, 4, 0, LYDIAN_FLOAT, CANON, I::TYPE_BELL, I::TYPE_FLUTE, I::TYPE_STRINGS,
       I::TYPE_TRI_BASS, 5, 0, 8, 0, 1414},
      // 15: starlight: a shuffling music-box tune.
      {77, eScale::TYPE_MAJOR, 100, 4, 0.25f, ROYAL, FIFTIES, I::TYPE_MUSIC_BOX, I::TYPE_MARIMBA, I::TYPE_EPIANO,
       I::TYPE_PLUCK_BASS, 3, 3, 3, 1, 1515},
      // 16: shooting stars: bright and fast.
      {71, eScale::TYPE_MAJOR, 144, 4, 0, LIFT, POP, I::TYPE_PULSE_LEAD, I::TYPE_BELL, I::TYPE_PLUCK,
       I::TYPE_SYNTH_BASS, 1, 2, 7, 2, 1616},
      // 17: deep space: a calm dorian drift.
      {62, eScale::TYPE_DORIAN, 88, 4, 0, DORIAN_VAMP, MINOR_LIFT, I::TYPE_FLUTE, I::TYPE_BELL, I::TYPE_STRINGS,
       I::TYPE_TRI_BASS, 0, 0, 2, 0, 1717},
      // 18: the summit: a triumphant march.
      {67, eScale::TYPE_MAJOR, 132, 4, 0, ROYAL, CANON, I::TYPE_BRASS, I::TYPE_SQUARE_LEAD, I::TYPE_STRINGS,
       I::TYPE_SYNTH_BASS, 1, 1, 4, 1, 1818},
  };
  return STYLES;
}
