/*
 * Turns a track style into a finished song of eight-bar sections. Theme writes the melodies as
 * scale degrees over the style's chord degrees, and Harmony turns degrees into MIDI notes. Compose
 * then walks the form section by section and bar by bar, adding lead, chords, bass, counter voice
 * and, through AddDrums, the drums. Times are in beats throughout, and each chord list must hold
 * at least eight entries, one per bar. One generator seeded from the style feeds the main themes,
 * the lead's velocities and the drums, so adding or moving a draw changes what comes after it.
 */
#include "audio/Composer.h"

#include "common/Rng.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Semitones above the root for the seven degrees. The rows are indexed by the value of eScale, so
// both must keep the same order.
const int SCALES[][7] = {
    {0, 2, 4, 5, 7, 9, 11}, // major
    {0, 2, 3, 5, 7, 8, 10}, // natural minor
    {0, 2, 3, 5, 7, 9, 10}, // dorian
    {0, 2, 4, 5, 7, 9, 10}, // mixolydian
    {0, 2, 4, 6, 7, 9, 11}, // lydian
};

// Maps scale degrees to MIDI notes for one style. It keeps only a reference, so the style must
// outlive it.
struct Harmony
{
  const TrackStyle& style;

  // Rounds down for negative a too, where plain division would round towards zero: -1 over 7 gives
  // -1, not 0. b must be positive.
  int FloorDiv(int a, int b) const { return (a >= 0) ? a / b : -((-a + b - 1) / b); }

  /// Scale degree d (any integer, 0 = the tonic at `root`) as a MIDI note.
  int Pitch(int d) const
  {
    // Flooring keeps the table index within 0 to 6. In major with root 60, degree -1 is octave -1
    // and index 6, so 60 + 11 - 12 = 59.
    const int* s = SCALES[static_cast<int>(style.scale)];
    const int octave = FloorDiv(d, 7);
    return style.root + s[d - octave * 7] + 12 * octave;
  }

  /// The notes of the chord on degree `c` near `centre` (MIDI): root, third, fifth.
  std::vector<int> Chord(int c, int centre) const
  {
    // Each note is moved by octaves until it lies within six semitones of the centre, then the
    // notes are sorted, so index 0 is the lowest note and not necessarily the root. In major with
    // root 60 and centre 48, the tonic chord 60, 64, 67 becomes 43, 48, 52.
    std::vector<int> notes;
    for (int k = 0; k < 3; ++k) {
      int n = Pitch(c + 2 * k);
      // In minor the fifth degree's chord takes the leading note, which pulls home.
      if (style.scale == eScale::TYPE_MINOR && c % 7 == 4 && k == 1) {
        n += 1;
      }
      while (n < centre - 6) {
        n += 12;
      }
      while (n > centre + 6) {
        n -= 12;
      }
      notes.push_back(n);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
  }

  bool IsChordTone(int d, int chord) const
  {
    // The second modulo brings negative differences into 0 to 6, so a degree counts as root, third
    // or fifth in any octave.
    const int r = ((d - chord) % 7 + 7) % 7;
    return r == 0 || r == 2 || r == 4;
  }

  /// The chord tone nearest to degree d within lo … hi, the one ahead in `direction` on a tie.
  int NearestChordTone(int d, int chord, int direction, int lo, int hi) const
  {
    // Searches outwards one degree at a time, trying the side of travel first. If the range shuts
    // out the chord tones within three degrees, d comes back unchanged.
    for (int k = 0; k < 4; ++k) {
      for (const int cand : {d + (direction >= 0 ? k : -k), d - (direction >= 0 ? k : -k)}) {
        if (cand >= lo && cand <= hi && IsChordTone(cand, chord)) {
          return cand;
        }
      }
    }
    return d;
  }
};

// Pitch is kept as a scale degree, so steps can be replayed over other chords. alter sits apart
// because a raised note has no degree of its own.
struct MelodyNote
{
  float beat; // within the theme (0 … 8 bars)
  float length;
  int degree;
  int alter; // semitones added to the scale note (a raised leading note)
};

// Bar rhythms in eighths, by density and metre. A negative value is a rest.
std::vector<std::vector<int>> BarRhythms(int meter, int density)
{
  // The absolute values in each row add up to a full bar: 6 eighths in three, 8 in four. A new row
  // must do the same, or the bar falls short or runs into the next one. Densities other than 0 and
  // 1 take the busiest set.
  if (meter == 3) {
    if (density == 0)
      return {{4, 2}, {2, 4}, {6}, {3, 1, 2}};
    if (density == 1)
      return {{2, 2, 2}, {3, 1, 2}, {2, 1, 1, 2}, {4, 1, 1}, {-2, 2, 2}};
    return {{1, 1, 2, 2}, {2, 1, 1, 1, 1}, {1, 1, 1, 1, 2}, {2, 2, 1, 1}};
  }
  if (density == 0)
    return {{4, 4}, {6, 2}, {2, 2, 4}, {3, 1, 4}, {-2, 2, 4}};
  if (density == 1)
    return {{2, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 2, 2}, {2, 2, 4}, {1, 1, 2, 2, 2}, {3, 3, 2}, {-2, 2, 2, 2}};
  return {{1, 1, 1, 1, 2, 2}, {2, 1, 1, 1, 1, 2}, {1, 1, 2, 1, 1, 2}, {2, 2, 1, 1, 2}, {1, 1, 1, 1, 1, 1, 2}};
}

std::vector<int> CadenceRhythm(int meter)
{
  return meter == 3 ? std::vector<int>{6} : std::vector<int>{4, 4};
}

// One eight-bar theme over `chords`: four two-bar phrases, the second repeating the first's
// rhythm and shape on the new chords, the fourth closing.
std::vector<MelodyNote> Theme(const Harmony& h, const std::vector<int>& chords, int meter, int density, int centre,
                              Rng& rng)
{
  const auto rhythms = BarRhythms(meter, density);
  // motif_a opens both of the first two phrases, and motif_b ends the first three, which ties the
  // theme together by rhythm.
  const std::vector<int> motif_a = rhythms[rng.Int(0, static_cast<int>(rhythms.size()) - 1)];
  std::vector<int> motif_b = rhythms[rng.Int(0, static_cast<int>(rhythms.size()) - 1)];
  if (motif_b.back() < 2) {
    motif_b.back() = 2;
  }
  const std::vector<int> third = rhythms[rng.Int(0, static_cast<int>(rhythms.size()) - 1)];
  const std::vector<std::vector<int>> bars = {motif_a,
                                              motif_b,
                                              motif_a,
                                              motif_b,
                                              third,
                                              motif_b,
                                              rhythms[rng.Int(0, static_cast<int>(rhythms.size()) - 1)],
                                              CadenceRhythm(meter)};
  std::vector<MelodyNote> notes;
  // Starts on the centre degree or two degrees above it. prev then carries the line from note to
  // note across bars and rests.
  int prev = centre + (rng.Chance(0.5f) ? 0 : 2);
  int direction = rng.Chance(0.5f) ? 1 : -1;
  std::vector<int> phrase_steps; // the shape of the first phrase, reused by the second
  int last_step = 0;
  for (int bar = 0; bar < 8; ++bar) {
    float beat = static_cast<float>(bar * meter);
    const int chord = chords[bar];
    size_t step_index = 0;
    for (size_t i = 0; i < bars[bar].size(); ++i) {
      const int eighths = bars[bar][i];
      const float len = std::abs(eighths) * 0.5f;
      if (eighths < 0) {
        beat += len;
        continue;
      }
      // Beats count from the start of the theme, but bars begin on multiples of the metre, so this
      // finds beats one and three in four, and only the first beat in three.
      const bool strong = std::fmod(beat, meter == 3 ? 3.0f : 2.0f) < 0.01f;
      // Only short notes off the beat may pass between chord tones; the rest sit on the chord.
      const bool on_chord = strong || len >= 1.0f;
      int d;
      if ((bar == 2 || bar == 3) && !phrase_steps.empty()) {
        // The answer: the first phrase's steps, moved to fit the new chords.
        const size_t idx = (bar == 2 ? 0 : bars[0].size()) + step_index;
        // The stored values are differences, so the answer starts from wherever the line now
        // stands. Past the end of the list the step is 0, which repeats the last note before the
        // corrections below.
        d = prev + (idx < phrase_steps.size() ? phrase_steps[idx] : 0);
      } else {
        // Mostly steps, now and then a leap; a leap is followed by a step back the other way,
        // and the line turns round near the edges of its range.
        int size;
        if (std::abs(last_step) >= 2) {
          direction = last_step > 0 ? -1 : 1;
          size = 1;
        } else {
          // The weights belong to moves of 0 to 4 degrees, so a single step is the likeliest with
          // 6 parts in 11.6.
          const int r = rng.Weighted({2.0f, 6.0f, 2.5f, 0.8f, 0.3f});
          size = r;
          if (prev > centre + 5) {
            direction = -1;
          } else if (prev < centre - 2) {
            direction = 1;
          } else if (rng.Chance(0.3f)) {
            direction = -direction;
          }
        }
        d = prev + direction * size;
      }
      // In major, degree 3 to degree 6 is 5 to 11 semitones, a gap of six, so the target is pulled
      // back to degree 5. The range limit and the chord snap come later and may still move the
      // note.
      if (std::abs(h.Pitch(d) - h.Pitch(prev)) == 6) {
        // No bare tritone leaps.
        d += d > prev ? -1 : 1;
      }
      d = std::clamp(d, centre - 4, centre + 8);
      if (on_chord) {
        d = h.NearestChordTone(d, chord, direction, centre - 4, centre + 8);
      }
      if (bar == 7) {
        // The close: a chord tone of the last chord, held, which leads back to the beginning.
        const int target = chord + (rng.Chance(0.5f) ? 0 : 2);
        // Picks the octave of the target nearest to the previous note: from 5 to target 0, 5/7
        // rounds to 1, giving degree 7 rather than a drop to 0.
        d = target + 7 * static_cast<int>(std::round((prev - target) / 7.0f));
      }
      // The closing note chose its octave without regard to the range, so the limit is applied
      // again.
      d = std::clamp(d, centre - 4, centre + 8);
      // Over the dominant of a minor key the melody takes the raised seventh, as the chord does.
      const int alter = (h.style.scale == eScale::TYPE_MINOR && chord % 7 == 4 && ((d % 7) + 7) % 7 == 6) ? 1 : 0;
      if (bar < 2) {
        // Records the step after snapping and limiting, so the answer copies the line as it
        // sounds, not as it was first drawn.
        phrase_steps.push_back(d - prev);
      }
      last_step = d - prev;
      notes.push_back({beat, len, d, alter});
      prev = d;
      beat += len;
      ++step_index;
    }
  }
  return notes;
}

// Appends one bar of drums. bar counts from the start of the song, because the beat position and
// the two-bar figures are worked out from it. Pattern 0 or an unknown number adds nothing, not
// even the fill.
void AddDrums(Part& drums, const TrackStyle& s, int bar, bool fill, Rng& rng)
{
  const float b0 = static_cast<float>(bar * s.meter);
  auto hit = [&](float sixteenth, int drum, float vel) {
    // Positions are in sixteenths, a quarter of a beat each, and the drum's number travels in the
    // field that holds the pitch for other parts.
    drums.notes.push_back({b0 + sixteenth * 0.25f, 0.25f, drum, vel * rng.Range(0.9f, 1.0f)});
  };
  int pattern = s.drum_pattern;
  // The other patterns fill sixteen sixteenths, while a bar of three has twelve, so they would run
  // into the next bar.
  if (s.meter == 3 && pattern != 0 && pattern != 8) {
    pattern = 6;
  }
  switch (pattern) {
  case 1:
    hit(0, DRUM_KICK, 0.9f), hit(8, DRUM_KICK, 0.8f), hit(10, DRUM_KICK, 0.5f);
    hit(4, DRUM_SNARE, 0.7f), hit(12, DRUM_SNARE, 0.7f);
    for (int i = 0; i < 16; i += 2) {
      hit(static_cast<float>(i), DRUM_HAT, i % 4 == 0 ? 0.5f : 0.35f);
    }
    break;
  case 2:
    hit(0, DRUM_KICK, 0.9f), hit(10, DRUM_KICK, 0.6f), hit(8, DRUM_SNARE, 0.7f);
    for (int i = 0; i < 16; i += 2) {
      hit(static_cast<float>(i), DRUM_HAT, 0.3f);
    }
    break;
  case 3:
    hit(0, DRUM_KICK, 0.8f), hit(8, DRUM_KICK, 0.7f), hit(4, DRUM_RIM, 0.6f), hit(12, DRUM_SNARE, 0.6f);
    for (int i = 0; i < 16; i += 2) {
      hit(static_cast<float>(i), DRUM_HAT, i % 4 == 0 ? 0.45f : 0.3f);
    }
    break;
  case 4:
    for (int i = 0; i < 16; i += 4) {
      hit(static_cast<float>(i), DRUM_KICK, i == 0 ? 0.8f : 0.55f);
    }
    hit(4, DRUM_SNARE, 0.6f), hit(12, DRUM_SNARE, 0.6f), hit(14, DRUM_SNARE, 0.35f), hit(15, DRUM_SNARE, 0.4f);
    break;
  case 5: {
    hit(0, DRUM_KICK, 0.7f), hit(6, DRUM_KICK, 0.5f), hit(8, DRUM_KICK, 0.7f), hit(14, DRUM_KICK, 0.5f);
    // A clave figure over two bars.
    const bool first = bar % 2 == 0;
    for (int p : first ? std::vector<int>{0, 6, 12} : std::vector<int>{4, 8}) {
      hit(static_cast<float>(p), DRUM_RIM, 0.5f);
    }
    for (int i = 0; i < 16; ++i) {
      hit(static_cast<float>(i), DRUM_SHAKER, i % 2 == 0 ? 0.3f : 0.18f);
    }
    break;
  }
  case 6:
    hit(0, DRUM_KICK, 0.7f), hit(4, DRUM_HAT, 0.35f), hit(8, DRUM_HAT, 0.35f);
    if (bar % 2 == 1) {
      hit(8, DRUM_RIM, 0.3f);
    }
    break;
  case 7:
    for (int i = 0; i < 16; i += 4) {
      hit(static_cast<float>(i), DRUM_KICK, 0.85f);
      hit(static_cast<float>(i + 2), DRUM_OPEN_HAT, 0.35f);
    }
    hit(4, DRUM_CLAP, 0.6f), hit(12, DRUM_CLAP, 0.6f);
    for (int i = 1; i < 16; i += 2) {
      hit(static_cast<float>(i), DRUM_HAT, 0.2f);
    }
    break;
  case 8: {
    // Counts eighths from the metre, which is why this pattern needs no replacement in three.
    const int steps = s.meter * 2;
    for (int i = 0; i < steps; ++i) {
      hit(static_cast<float>(i * 2), DRUM_SHAKER, i % 2 == 0 ? 0.3f : 0.2f);
    }
    hit(0, DRUM_KICK, 0.45f);
    break;
  }
  default: return;
  }
  // Clears the last beat except for kicks, then adds four hits rising from 0.45 to 0.69 before the
  // random variation. Bars are appended in order, so the beat test touches no earlier bar.
  if (fill && pattern != 6 && pattern != 8) {
    // A short roll into the next section.
    drums.notes.erase(std::remove_if(drums.notes.begin(), drums.notes.end(),
                                     [&](const NoteEvent& e) { return e.beat >= b0 + 3 && e.midi != DRUM_KICK; }),
                      drums.notes.end());
    for (int i = 12; i < 16; ++i) {
      hit(static_cast<float>(i), i % 2 == 0 ? DRUM_SNARE : DRUM_TOM, 0.45f + (i - 12) * 0.08f);
    }
  }
}

} // namespace

Song Composer::Compose(const TrackStyle& s, float min_seconds)
{
  Rng rng(s.seed);
  const Harmony h{s};
  Song song;
  song.bpm = s.bpm;
  song.meter = s.meter;
  song.swing = s.swing;
  const float section_seconds = 8 * s.meter * 60.0f / s.bpm;
  // Rounds up to whole sections, with at least two. At 120 bpm in four a section lasts 16 seconds,
  // so a minimum of 42 gives three sections, or 48 seconds.
  const int sections = std::max(2, static_cast<int>(std::ceil(min_seconds / section_seconds)));
  // Indexed by the number of sections, and each string is as long as its index. The first two are
  // placeholders that the minimum of two never reaches; beyond eight, the form is A throughout.
  static const char* FORMS[] = {"", "", "AB", "ABA", "AABA", "AABAB", "AABABA", "AABABAB", "AABAABAB"};
  const std::string form = sections <= 8 ? FORMS[sections] : std::string(sections, 'A');
  song.bars = sections * 8;

  const int centre = 0;
  const std::vector<MelodyNote> theme_a = Theme(h, s.theme_a, s.meter, s.density, centre, rng);
  std::vector<MelodyNote> theme_a2 = theme_a;
  {
    // The second time round, the theme ends differently.
    Rng vary(s.seed + 77);
    // A whole theme is composed with a separate generator, so the main one does not advance and
    // the second theme stays as it was. Only the notes from bar 6 on are used.
    const std::vector<MelodyNote> other = Theme(h, s.theme_a, s.meter, s.density, centre, vary);
    const float cut = static_cast<float>(6 * s.meter);
    theme_a2.erase(std::remove_if(theme_a2.begin(), theme_a2.end(), [&](const MelodyNote& n) { return n.beat >= cut; }),
                   theme_a2.end());
    for (const MelodyNote& n : other) {
      if (n.beat >= cut) {
        theme_a2.push_back(n);
      }
    }
  }
  // The contrasting theme is one level busier, up to the densest set, and its range lies two
  // degrees higher.
  const std::vector<MelodyNote> theme_b = Theme(h, s.theme_b, s.meter, std::min(2, s.density + 1), centre + 2, rng);

  Part lead{s.lead,
            0.85f,
            0.22f,
            s.lead == eInstrument::TYPE_PULSE_LEAD || s.lead == eInstrument::TYPE_FLUTE ? 0.18f : 0.0f,
            {}};
  Part counter{s.counter, 0.6f, 0.35f, 0.0f, {}};
  Part chords{s.chords, s.chords == eInstrument::TYPE_STRINGS ? 0.7f : 0.8f, 0.25f, 0.0f, {}};
  Part bass{s.bass, 0.45f, 0.05f, 0.0f, {}};
  Part drums{eInstrument::TYPE_DRUMS, 0.5f, 0.08f, 0.0f, {}};
  const int chord_centre = s.root - 12;
  // Two octaves below the root, unless that falls under MIDI 40: root 64 gives 40, but root 62
  // would give 38 and so takes 50.
  const int bass_root = s.root - 24 >= 40 ? s.root - 24 : s.root - 12;

  int a_count = 0;
  for (int sec = 0; sec < sections; ++sec) {
    const bool is_b = form[sec] == 'B';
    // The count rises only on A sections, so they alternate between the two endings even with a B
    // in between.
    const std::vector<MelodyNote>& theme = is_b ? theme_b : (a_count++ % 2 == 0 ? theme_a : theme_a2);
    const std::vector<int>& prog = is_b ? s.theme_b : s.theme_a;
    const float base = static_cast<float>(sec * 8 * s.meter);
    for (const MelodyNote& n : theme) {
      const bool downbeat = std::fmod(n.beat, static_cast<float>(s.meter)) < 0.01f;
      // Sounds for 92 percent of the written length, which leaves a small gap before the next
      // note.
      lead.notes.push_back({base + n.beat, n.length * 0.92f, h.Pitch(n.degree) + n.alter,
                            (downbeat ? 0.85f : 0.72f) * rng.Range(0.93f, 1.0f)});
    }
    for (int bar = 0; bar < 8; ++bar) {
      const float b0 = base + static_cast<float>(bar * s.meter);
      const std::vector<int> chord = h.Chord(prog[bar], chord_centre);
      const float m = static_cast<float>(s.meter);
      switch (s.chord_pattern) {
      case 0:
        for (int n : chord) {
          chords.notes.push_back({b0, m * 0.98f, n, 0.55f});
        }
        break;
      case 1: {
        const int order[] = {0, 1, 2, 1};
        for (int i = 0; i < s.meter * 2; ++i) {
          // Goes up and back through the sorted chord, then repeats the figure an octave higher
          // for the second four notes. In three the bar ends after six eighths, partway through
          // the higher figure.
          chords.notes.push_back({b0 + i * 0.5f, 0.5f, chord[order[i % 4]] + (i % 8 >= 4 ? 12 : 0), 0.5f});
        }
        break;
      }
      case 2: {
        const int order[] = {0, 1, 2, 1};
        for (int i = 0; i < s.meter * 4; ++i) {
          chords.notes.push_back(
              {b0 + i * 0.25f, 0.25f, chord[order[i % 4]] + (i % 8 >= 4 ? 12 : 0), i % 4 == 0 ? 0.5f : 0.38f});
        }
        break;
      }
      case 3:
        for (int i = 0; i < s.meter; ++i) {
          for (int n : chord) {
            chords.notes.push_back({b0 + i + 0.5f, 0.3f, n, 0.42f});
          }
        }
        break;
      case 4:
        // Starts at 1 to leave the first beat to the bass, which strikes it in each of its
        // patterns.
        for (int i = 1; i < s.meter; ++i) {
          for (int n : chord) {
            chords.notes.push_back({b0 + i, 0.5f, n + 12, 0.38f});
          }
        }
        break;
      default: {
        const int order[] = {0, 2, 1, 2};
        for (int i = 0; i < s.meter * 2; ++i) {
          chords.notes.push_back({b0 + i * 0.5f, 0.5f, chord[order[i % 4]], 0.45f});
        }
        break;
      }
      }
      // Bass.
      const int r = [&] {
        // Folds the chord's root into the span from five semitones below bass_root to seven above,
        // so the line stays low without wide leaps.
        int n = h.Pitch(prog[bar]);
        while (n > bass_root + 7) {
          n -= 12;
        }
        while (n < bass_root - 5) {
          n += 12;
        }
        return n;
      }();
      const int fifth = r + 7;
      switch (s.bass_pattern) {
      case 0: bass.notes.push_back({b0, m * 0.95f, r, 0.8f}); break;
      case 1:
        if (s.meter == 4) {
          bass.notes.push_back({b0, 1.8f, r, 0.8f});
          // The fifth goes below the root when it stays at MIDI 28 or higher, otherwise above it.
          bass.notes.push_back({b0 + 2, 1.8f, fifth - 12 >= 28 ? fifth - 12 : fifth, 0.7f});
        } else {
          bass.notes.push_back({b0, 2.8f, r, 0.8f});
        }
        break;
      case 2:
        for (int i = 0; i < s.meter * 2; ++i) {
          bass.notes.push_back({b0 + i * 0.5f, 0.42f, r + (i % 4 == 3 ? 12 : 0), i % 2 == 0 ? 0.8f : 0.6f});
        }
        break;
      case 3: {
        // Looks ahead to the next bar's root, in the octave closest to this one. The last bar
        // looks to the first chord of its own section's progression.
        int next = h.Pitch(prog[(bar + 1) % 8]);
        while (next > r + 6) {
          next -= 12;
        }
        while (next < r - 6) {
          next += 12;
        }
        // Root, third, fifth, then a semitone short of the next root. Centring the chord on r + 4
        // puts its root lowest, so index 1 is the third. From 48 to a next root of 53 in major
        // this walks 48, 52, 55, 52. In three the approach note is not reached.
        const int walk[] = {r, r + (h.Chord(prog[bar], r + 4)[1] - r + 24) % 12, fifth, next + (next > r ? -1 : 1)};
        for (int i = 0; i < s.meter; ++i) {
          bass.notes.push_back({b0 + i, 0.9f, walk[i % 4], i == 0 ? 0.8f : 0.65f});
        }
        break;
      }
      default:
        bass.notes.push_back({b0, 1.2f, r, 0.8f});
        bass.notes.push_back({b0 + 1.5f, 0.9f, r, 0.65f});
        if (s.meter == 4) {
          bass.notes.push_back({b0 + 3, 0.9f, fifth, 0.7f});
        }
        break;
      }
      // The counter voice: chimes on the chord in the second theme, a single answer elsewhere.
      if (is_b) {
        for (int i = 0; i < s.meter; i += (s.meter == 4 ? 2 : 3)) {
          // Adding the bar number turns the choice of chord note, so neighbouring bars start on
          // different ones.
          counter.notes.push_back({b0 + i, 1.5f, chord[(bar + i) % 3] + 24, 0.5f});
        }
      } else if (a_count % 2 == 0 && bar % 2 == 1) {
        // a_count has already been raised for this section, so an even count means the A with the
        // varied ending. The answer falls on the last beat of every second bar.
        counter.notes.push_back({b0 + m - 1, 0.9f, chord[2] + 12, 0.4f});
      }
      AddDrums(drums, s, sec * 8 + bar, bar == 7, rng);
    }
  }
  // Across the stereo field: bass and drums in the middle, the lead just off it, the counter
  // melody and the chords on either side, mirrored from one track to the next.
  const float side = s.seed % 2 == 0 ? 1.0f : -1.0f;
  lead.pan = 0.15f * side;
  counter.pan = -0.5f * side;
  chords.pan = 0.4f * side;
  // The parts are copied here, so their notes and pans must be complete before this line.
  song.parts = {lead, counter, chords, bass, drums};
  return song;
}
