/*
 * Builds short sound effects from lists of synthesised tones and brings them into a common range
 * of loudness. A name selects a recipe from a fixed table; the recipe lays out its tones in time
 * and renders them through SfxSynth. SoundBank::Make then passes the samples through DcBlocker,
 * measures their loudness and applies one gain to the whole clip. The small helpers at the top
 * only fill in Tone values, so a recipe can copy a finished tone and change just what differs. The
 * table and the list of names are each built once, on first use, and not changed afterwards.
 */
#include "audio/SoundBank.h"

#include "audio/DcBlocker.h"
#include "audio/Loudness.h"
#include "audio/SfxSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

using Tones = std::vector<Tone>;

// Equal temperament around A4: note 69 gives 440 Hz and each 12 steps double it, so 81 gives 880
// Hz and 57 gives 220 Hz.
float Note(int midi)
{
  return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// Sets only the fields that nearly every tone needs; filter, duty, vibrato and FM keep the
// defaults of Tone until the recipe changes them. Inside SoundBank::Make this name is hidden by
// the member of the same name.
Tone Make(eWave wave, float start, float length, float f0, float f1, float volume, float decay = 1.0f)
{
  Tone t;
  t.wave = wave;
  t.start = start;
  t.length = length;
  t.f0 = f0;
  t.f1 = f1;
  t.volume = volume;
  t.decay = decay;
  return t;
}

// A noise tone has no pitch sweep here: `colour` goes into both f0 and f1, and the movement comes
// from the lowpass running from lp0 to lp1.
Tone Noise(float start, float length, float colour, float volume, float lp0, float lp1, float decay = 2.0f)
{
  Tone t = Make(eWave::TYPE_NOISE, start, length, colour, colour, volume, decay);
  t.lowpass0 = lp0;
  t.lowpass1 = lp1;
  return t;
}

// `b` must not be the same list as `a`, because inserting a vector's own range into itself is
// undefined.
void Append(Tones& a, const Tones& b)
{
  a.insert(a.end(), b.begin(), b.end());
}

// A short bright sparkle: quick high bell notes.
Tones Sparkle(float start, int root, int count, float volume)
{
  // Both pitches stay 0 because this tone is only the shape of a note; the base pitch is handed to
  // Arpeggio separately.
  Tone bell = Make(eWave::TYPE_SINE, start, 0.18f, 0, 0, volume, 2.5f);
  bell.fm_ratio = 3.5f;
  bell.fm_index = 2.0f;
  std::vector<int> steps;
  static const int UP[] = {0, 4, 7, 12, 16, 19, 24};
  for (int i = 0; i < count; ++i) {
    // The steps climb a major chord over two octaves. Root 84 with a count of 4 gives notes 84,
    // 88, 91 and 96. The modulo keeps the index inside the table, so an eighth note would fall
    // back to the root instead of climbing on.
    steps.push_back(UP[i % 7]);
  }
  return SfxSynth::Arpeggio(bell, Note(root), steps, 0.045f);
}

// A struck hit: a falling tone over a burst of filtered noise.
Tones Hit(eWave wave, float f0, float f1, float length, float noise_lp, float duty)
{
  Tone body = Make(wave, 0, length, f0, f1, 0.6f, 2.2f);
  body.duty = duty;
  // The body must stay first, since recipes reach it as element 0 to change its filter. The noise
  // lasts half as long as the body and its lowpass drops to 30 %: a hit of 0.12 s at 6000 gets
  // 0.06 s of noise going from 6000 to 1800.
  return {body, Noise(0, length * 0.5f, 30000, 0.45f, noise_lp, noise_lp * 0.3f, 3.0f)};
}

// The table is a sorted map, which is what gives Names() its fixed order. It stores functions
// rather than samples, so nothing is rendered until a clip is asked for, and each request renders
// it anew.
const std::map<std::string, std::function<std::vector<float>()>>& Recipes()
{
  // The rate written in each recipe has to equal RATE, because Make hands RATE to the steps that
  // follow the rendering.
  static const std::map<std::string, std::function<std::vector<float>()>> R = {
      // Five hits for a shot landing on the enemy, one picked at random each time.
      {"se_attack1",
       [] { return SfxSynth::Render(Hit(eWave::TYPE_SQUARE, 880, 220, 0.12f, 6000, 0.3f), 44100, 0.75f); }},
      {"se_attack2",
       [] { return SfxSynth::Render(Hit(eWave::TYPE_TRIANGLE, 320, 70, 0.16f, 3500, 0.5f), 44100, 0.8f); }},
      {"se_attack3",
       [] {
         Tones t = Hit(eWave::TYPE_SAW, 1300, 300, 0.11f, 8000, 0.5f);
         // Only the body is dulled; the noise at element 1 keeps the lowpass that Hit gave it.
         t[0].lowpass0 = 5000, t[0].lowpass1 = 900;
         return SfxSynth::Render(t, 44100, 0.75f);
       }},
      {"se_attack4",
       [] {
         Tones t = Hit(eWave::TYPE_SINE, 600, 1500, 0.09f, 9000, 0.5f);
         // The body of this hit rises, so a short square falling from 200 to 90 supplies the
         // downward thump.
         t.push_back(Make(eWave::TYPE_SQUARE, 0.0f, 0.05f, 200, 90, 0.35f, 3.0f));
         return SfxSynth::Render(t, 44100, 0.75f);
       }},
      {"se_attack5",
       [] {
         Tones t = Hit(eWave::TYPE_SQUARE, 520, 160, 0.14f, 2600, 0.25f);
         t.push_back(Noise(0.0f, 0.09f, 2500, 0.5f, 4000, 1200, 2.5f));
         return SfxSynth::Render(t, 44100, 0.75f);
       }},
      // The player is hurt: a low, slightly sour double tone with a crunch.
      {"se_damage",
       [] {
         Tone a = Make(eWave::TYPE_SQUARE, 0, 0.32f, 240, 110, 0.5f, 1.6f);
         a.vibrato = 0.8f, a.vibrato_hz = 30, a.duty = 0.35f, a.lowpass0 = 3500, a.lowpass1 = 900;
         Tone b = a;
         // The copy is taken after the vibrato, duty and filter are set, so the two tones differ
         // in pitch alone. 254 against 240 and 116 against 110 keep them roughly a semitone apart
         // for the whole fall, which makes the sour beating.
         b.f0 = 254, b.f1 = 116;
         return SfxSynth::Render({a, b, Noise(0, 0.16f, 30000, 0.6f, 5000, 800, 2.5f)}, 44100);
       }},
      // A locked ball bursts into a barrage: a charge up, then a spray of zaps.
      {"se_enemy_attack",
       [] {
         Tones t;
         Tone charge = Noise(0, 0.22f, 30000, 0.4f, 600, 6000, 0.3f);
         t.push_back(charge);
         for (int i = 0; i < 4; ++i) {
           // The zaps start at 0.20, 0.26, 0.32 and 0.38, the first just before the charge ends at
           // 0.22. Each lasts 0.14, so neighbours overlap, and each begins 120 Hz lower than the
           // one before.
           Tone z = Make(eWave::TYPE_SAW, 0.2f + i * 0.06f, 0.14f, 1600 - i * 120.0f, 300, 0.35f, 2.0f);
           z.lowpass0 = 6000, z.lowpass1 = 1200;
           t.push_back(z);
         }
         return SfxSynth::Render(t, 44100);
       }},
      // An enemy falls: a puff of smoke with a falling tone and a sparkle.
      {"se_enemy_break",
       [] {
         Tones t = {Noise(0, 0.5f, 30000, 0.7f, 6000, 250, 1.8f),
                    Make(eWave::TYPE_SQUARE, 0, 0.35f, 420, 60, 0.45f, 1.5f)};
         // Element 1 is the falling square; the index has to follow if the list above is
         // reordered.
         t[1].lowpass0 = 2500;
         Append(t, Sparkle(0.18f, 84, 4, 0.22f));
         return SfxSynth::Render(t, 44100);
       }},
      // A boss falls: two booms, a deep drop and a long shimmering rise.
      {"se_enemy_break2",
       [] {
         Tones t = {Noise(0, 0.7f, 30000, 0.8f, 5000, 200, 1.5f), Noise(0.3f, 0.8f, 30000, 0.7f, 4000, 150, 1.4f),
                    Make(eWave::TYPE_SINE, 0, 0.9f, 110, 32, 0.8f, 1.2f),
                    Make(eWave::TYPE_SINE, 0.3f, 0.9f, 90, 28, 0.7f, 1.2f)};
         Append(t, Sparkle(0.5f, 79, 7, 0.22f));
         // The second sparkle lies seven semitones above the first and enters before the first has
         // run out, so the rise seems to go on.
         Append(t, Sparkle(0.75f, 86, 5, 0.16f));
         return SfxSynth::Render(t, 44100);
       }},
      // A mid boss: three bright two-tone beeps.
      {"se_warning",
       [] {
         Tones t;
         for (int i = 0; i < 3; ++i) {
           Tone hi = Make(eWave::TYPE_SQUARE, i * 0.3f, 0.13f, 988, 988, 0.35f, 0.3f);
           hi.duty = 0.3f, hi.lowpass0 = 5000;
           Tone lo = hi;
           // Each pair fills its slot of 0.3: high from 0 to 0.13, low from 0.14 to 0.27, then a
           // short gap. Longer beeps would run into the next pair.
           lo.start += 0.14f, lo.f0 = lo.f1 = 740;
           t.push_back(hi);
           t.push_back(lo);
         }
         return SfxSynth::Render(t, 44100);
       }},
      // A big boss: a wailing siren over a rumble.
      {"se_warning2",
       [] {
         Tones t;
         for (int i = 0; i < 2; ++i) {
           Tone up = Make(eWave::TYPE_SAW, i * 0.7f, 0.35f, 520, 1040, 0.35f, 0.2f);
           up.lowpass0 = 3500, up.tremolo_hz = 14;
           Tone down = up;
           // The fall starts at the moment and the pitch where the rise stops, so the siren turns
           // without a jump.
           down.start += 0.35f, down.f0 = 1040, down.f1 = 520;
           t.push_back(up);
           t.push_back(down);
         }
         // Two wails of 0.7 last 1.4, the length of the rumble and of the low sine; changing the
         // number of wails means changing these lengths too.
         Tone rumble = Noise(0, 1.4f, 30000, 0.5f, 300, 200, 0.6f);
         t.push_back(rumble);
         t.push_back(Make(eWave::TYPE_SINE, 0, 1.4f, 55, 50, 0.45f, 0.6f));
         return SfxSynth::Render(t, 44100);
       }},
      // Locked on: a quick targeting "pi-pi".
      {"se_lock_on",
       [] {
         Tone a = Make(eWave::TYPE_SINE, 0, 0.07f, 1400, 1400, 0.5f, 0.6f);
         a.fm_ratio = 2, a.fm_index = 0.6f;
         Tone b = a;
         // The second beep starts 0.02 after the first ends, which keeps them apart as two, and
         // sounds about a fourth higher.
         b.start = 0.09f, b.f0 = b.f1 = 1870;
         b.length = 0.12f;
         return SfxSynth::Render({a, b}, 44100, 0.8f);
       }},
      // Released: a glassy falling shimmer.
      {"se_lock_off",
       [] {
         Tone a = Make(eWave::TYPE_TRIANGLE, 0, 0.28f, 1900, 900, 0.5f, 1.5f);
         a.vibrato = 0.3f, a.vibrato_hz = 18;
         Tones t = {a};
         Append(t, Sparkle(0.05f, 91, 3, 0.18f));
         return SfxSynth::Render(t, 44100, 0.8f);
       }},
      // The last turn before a burst: a dry tick.
      {"se_count_down",
       [] {
         Tone wood = Make(eWave::TYPE_SINE, 0, 0.07f, 1150, 900, 0.7f, 4.0f);
         return SfxSynth::Render({wood, Noise(0, 0.015f, 30000, 0.4f, 6000, 3000, 2.0f)}, 44100, 0.8f);
       }},
      // Two balls merge: a round, bubbly pop.
      {"se_gattai",
       [] {
         Tone pop = Make(eWave::TYPE_SINE, 0, 0.12f, 380, 1100, 0.7f, 1.6f);
         Tone blop = Make(eWave::TYPE_TRIANGLE, 0.02f, 0.14f, 700, 520, 0.3f, 2.0f);
         return SfxSynth::Render({pop, blop, Noise(0, 0.01f, 30000, 0.35f, 8000, 4000, 1.0f)}, 44100, 0.85f);
       }},
      // Two of the largest balls: a firework burst with crackles and a bright chord.
      {"se_10_break",
       [] {
         Tones t = {Noise(0, 0.45f, 30000, 0.8f, 9000, 400, 1.8f),
                    Make(eWave::TYPE_SINE, 0, 0.5f, 140, 45, 0.6f, 1.5f)};
         for (int i = 0; i < 14; ++i) {
           // The i % 3 term makes the spacing uneven: the first crackles fall at 0.150, 0.206,
           // 0.262 and 0.285. The volume drops by 0.015 each time, from 0.35 to 0.155 at the last,
           // and would turn negative from i = 24 on.
           const float at = 0.15f + i * 0.045f + (i % 3) * 0.011f;
           t.push_back(Noise(at, 0.02f, 30000, 0.35f - i * 0.015f, 9000, 5000, 1.0f));
         }
         Append(t, Sparkle(0.1f, 84, 7, 0.25f));
         Append(t, Sparkle(0.13f, 88, 6, 0.18f));
         return SfxSynth::Render(t, 44100);
       }},
      // EXP bursts out: a bright coin "ching".
      {"se_score",
       [] {
         Tone a = Make(eWave::TYPE_SQUARE, 0, 0.07f, Note(83), Note(83), 0.35f, 0.5f);
         a.duty = 0.25f;
         Tone b = a;
         // Starts exactly where the first note ends and jumps from note 83 to 88, with a longer,
         // faster fading tail.
         b.start = 0.07f, b.length = 0.22f, b.f0 = b.f1 = Note(88), b.decay = 1.5f;
         return SfxSynth::Render({a, b}, 44100, 0.7f);
       }},
      // A bomb ball goes off.
      {"se_bomb",
       [] {
         return SfxSynth::Render({Noise(0, 0.8f, 30000, 0.9f, 4500, 150, 1.3f),
                                  Make(eWave::TYPE_SINE, 0, 0.7f, 110, 34, 0.9f, 1.3f),
                                  Make(eWave::TYPE_SQUARE, 0, 0.12f, 300, 80, 0.3f, 2.0f)},
                                 44100);
       }},
      // Healing: a soft rising arpeggio.
      {"se_heal",
       [] {
         Tone shape = Make(eWave::TYPE_TRIANGLE, 0, 0.35f, 0, 0, 0.4f, 1.2f);
         shape.vibrato = 0.15f, shape.vibrato_hz = 6;
         Tones t = SfxSynth::Arpeggio(shape, Note(72), {0, 4, 7, 12, 16}, 0.07f);
         Append(t, Sparkle(0.3f, 96, 3, 0.12f));
         return SfxSynth::Render(t, 44100, 0.75f);
       }},
      // A ball leaves the launcher.
      {"se_ball_exit",
       [] { return SfxSynth::Render({Make(eWave::TYPE_SINE, 0, 0.1f, 620, 300, 0.6f, 1.5f)}, 44100, 0.7f); }},
      // Counting and sliders: a tiny click.
      {"se_kati",
       [] {
         Tone c = Make(eWave::TYPE_SQUARE, 0, 0.025f, 2100, 1900, 0.5f, 3.0f);
         c.lowpass0 = 6000;
         return SfxSynth::Render({c}, 44100, 0.55f);
       }},
      // Back on your feet: a rising fanfare.
      {"se_continue",
       [] {
         Tone lead = Make(eWave::TYPE_SQUARE, 0, 0.16f, 0, 0, 0.35f, 0.7f);
         lead.duty = 0.3f, lead.lowpass0 = 6000;
         // The steps give notes 67, 72, 76 and 79, which belong to the chord built on 72 below.
         // That chord enters at 0.4, while the last lead note is still sounding.
         Tones t = SfxSynth::Arpeggio(lead, Note(67), {0, 5, 9, 12}, 0.1f);
         for (int n : {0, 4, 7, 12}) {
           Tone chord = Make(eWave::TYPE_SAW, 0.4f, 0.9f, Note(72 + n), Note(72 + n), 0.16f, 1.5f);
           chord.lowpass0 = 4000, chord.lowpass1 = 1500, chord.vibrato = 0.1f, chord.vibrato_hz = 5.5f;
           t.push_back(chord);
         }
         Append(t, Sparkle(0.45f, 91, 5, 0.15f));
         return SfxSynth::Render(t, 44100);
       }},
      // Game over: a slow, sad descent.
      {"se_gameover",
       [] {
         Tone shape = Make(eWave::TYPE_TRIANGLE, 0, 0.42f, 0, 0, 0.45f, 0.6f);
         shape.vibrato = 0.25f, shape.vibrato_hz = 5;
         Tones t = SfxSynth::Arpeggio(shape, Note(67), {0, -1, -2, -3}, 0.34f);
         // The last step is stretched into a closing note. This has to happen before `low` is
         // added, or back() would be the wrong tone.
         t.back().length = 0.9f;
         t.back().decay = 1.2f;
         // 1.02 is three steps of 0.34, so the bass note enters together with the last melody note
         // and shares its length and decay.
         Tone low = Make(eWave::TYPE_SINE, 1.02f, 0.9f, Note(48), Note(48), 0.35f, 1.2f);
         t.push_back(low);
         return SfxSynth::Render(t, 44100);
       }},
      // A new record: a swoosh and a "ta-dan".
      {"se_cutin",
       [] {
         Tones t = {Noise(0, 0.25f, 30000, 0.4f, 800, 9000, 0.7f)};
         for (int n : {0, 4, 7}) {
           Tone a = Make(eWave::TYPE_SQUARE, 0.2f, 0.1f, Note(76 + n), Note(76 + n), 0.2f, 0.6f);
           a.duty = 0.25f;
           Tone b = a;
           // The whole triad moves up five semitones, from 76 to 81 at the root. Six tones are
           // made but three sound at a time, hence the low volume of each.
           b.start = 0.32f, b.length = 0.45f, b.f0 = b.f1 = Note(81 + n), b.decay = 1.4f;
           t.push_back(a);
           t.push_back(b);
         }
         return SfxSynth::Render(t, 44100, 0.85f);
       }},
      // Menus.
      {"se_ok",
       [] {
         Tone a = Make(eWave::TYPE_SINE, 0, 0.06f, 880, 880, 0.5f, 0.8f);
         a.fm_ratio = 2, a.fm_index = 0.8f;
         Tone b = a;
         // The pitch rises by a fifth, 880 to 1320, for a yes; se_ng falls by the same interval,
         // 660 to 440, for a no.
         b.start = 0.06f, b.length = 0.1f, b.f0 = b.f1 = 1320;
         return SfxSynth::Render({a, b}, 44100, 0.6f);
       }},
      {"se_ng",
       [] {
         Tone a = Make(eWave::TYPE_TRIANGLE, 0, 0.08f, 660, 660, 0.5f, 0.8f);
         Tone b = a;
         b.start = 0.08f, b.length = 0.12f, b.f0 = b.f1 = 440;
         return SfxSynth::Render({a, b}, 44100, 0.55f);
       }},
      {"se_close",
       [] {
         return SfxSynth::Render({Noise(0, 0.16f, 30000, 0.35f, 5000, 600, 1.2f),
                                  Make(eWave::TYPE_SINE, 0.03f, 0.12f, 700, 380, 0.4f, 1.5f)},
                                 44100, 0.55f);
       }},
      {"se_open",
       [] {
         // Filter and pitch both rise here, while in se_close both fall, so the two sounds mirror
         // each other.
         Tones t = {Noise(0, 0.18f, 30000, 0.3f, 700, 7000, 0.8f),
                    Make(eWave::TYPE_SINE, 0.04f, 0.14f, 500, 1000, 0.4f, 1.2f)};
         Append(t, Sparkle(0.12f, 88, 2, 0.15f));
         return SfxSynth::Render(t, 44100, 0.6f);
       }},
      // A row of the best list slides in.
      {"se_ranking",
       [] {
         Tone a = Make(eWave::TYPE_SQUARE, 0, 0.06f, 1760, 1760, 0.4f, 1.0f);
         a.duty = 0.2f, a.lowpass0 = 7000;
         return SfxSynth::Render({a}, 44100, 0.55f);
       }},
      // Maximum HP goes up: a power-up sweep and sparkles.
      {"se_hp_up",
       [] {
         Tone sweep = Make(eWave::TYPE_SQUARE, 0, 0.35f, 300, 1200, 0.3f, 0.4f);
         sweep.duty = 0.25f, sweep.lowpass0 = 3000, sweep.lowpass1 = 8000, sweep.vibrato = 0.4f, sweep.vibrato_hz = 20;
         Tones t = {sweep};
         Append(t, Sparkle(0.3f, 84, 6, 0.22f));
         return SfxSynth::Render(t, 44100, 0.8f);
       }},
      // EXP is banked: a high double ding.
      {"se_score_get",
       [] {
         Tone a = Make(eWave::TYPE_SINE, 0, 0.09f, Note(88), Note(88), 0.5f, 1.0f);
         a.fm_ratio = 3, a.fm_index = 1.2f;
         Tone b = a;
         // Begins 0.01 before the first ding ends, so the two run together without a gap.
         b.start = 0.08f, b.length = 0.2f, b.f0 = b.f1 = Note(93);
         return SfxSynth::Render({a, b}, 44100, 0.7f);
       }},
      // A reward: a short, happy fanfare.
      {"se_reward",
       [] {
         Tone lead = Make(eWave::TYPE_SQUARE, 0, 0.13f, 0, 0, 0.35f, 0.5f);
         lead.duty = 0.3f, lead.lowpass0 = 6500;
         Tones t = SfxSynth::Arpeggio(lead, Note(72), {0, 4, 7, 12, 7, 12}, 0.11f);
         // Lengthens the sixth note, which begins at 5 × 0.11 = 0.55, the moment the pads come in.
         // It must come before the pads are added, since it relies on back().
         t.back().length = 0.5f;
         t.back().decay = 1.3f;
         for (int n : {0, 4, 7}) {
           Tone pad = Make(eWave::TYPE_TRIANGLE, 0.55f, 0.6f, Note(60 + n), Note(60 + n), 0.2f, 1.2f);
           t.push_back(pad);
         }
         Append(t, Sparkle(0.6f, 96, 4, 0.14f));
         return SfxSynth::Render(t, 44100);
       }},
      // The player's shot leaves.
      {"se_shot",
       [] {
         return SfxSynth::Render(
             {Noise(0, 0.08f, 30000, 0.3f, 3000, 9000, 1.5f), Make(eWave::TYPE_SINE, 0, 0.09f, 800, 1300, 0.4f, 1.5f)},
             44100, 0.6f);
       }},
  };
  return R;
}

} // namespace

const std::vector<std::string>& SoundBank::Names()
{
  // Copies the keys once without running any recipe, so a new table entry shows up here by itself.
  // The order is that of the strings, not of the table as written: se_10_break comes first.
  static const std::vector<std::string> NAMES = [] {
    std::vector<std::string> names;
    for (const auto& entry : Recipes()) {
      names.push_back(entry.first);
    }
    return names;
  }();
  return NAMES;
}

std::vector<float> SoundBank::Make(const std::string& name)
{
  const auto& recipes = Recipes();
  const auto it = recipes.find(name);
  if (it == recipes.end()) {
    throw std::invalid_argument("no sound called " + name);
  }
  std::vector<float> samples = it->second();
  // Done before measuring, so that the loudness and the peak are taken from the samples that are
  // actually scaled.
  DcBlocker::Clip(samples, RATE);
  // Each effect keeps the weight its moment asks for, within a window of loudness: no alarm
  // drowns the music and no click gets lost under it.
  const double lufs = Loudness::Integrated(samples, RATE);
  // A clip whose loudness comes out as minus infinity has no usable gain: the formula below would
  // give infinity and the peak limit alone would set the level. Such a clip is returned without
  // levelling or trim.
  if (!std::isfinite(lufs)) {
    return samples;
  }
  // A clip at −9 LUFS is pulled to −12 and then trimmed to −19; one at −15 lies inside the window
  // and only gets the trim, to −22; one at −30 is raised to −18 and ends at −25.
  const double target = std::clamp(lufs, QUIETEST_LUFS, LOUDEST_LUFS) + TRIM_DB;
  // The tiny starting value keeps the division below from dividing by zero on silent samples.
  float peak = 1e-6f;
  for (float v : samples) {
    peak = std::max(peak, std::fabs(v));
  }
  // The decibel difference becomes a factor: −7 dB is about 0.447. The second limit keeps the
  // highest peak at 0.95, so a clip with sharp peaks may stay quieter than its target.
  const float k = std::min(static_cast<float>(std::pow(10.0, (target - lufs) / 20.0)), 0.95f / peak);
  for (float& v : samples) {
    v *= k;
  }
  return samples;
}
