/*
 * Turns words found inside a creature's name into a palette hue, a tone and preset builder
 * choices. Monster and Boss hand their own pair of tables to Lookup, which fills a NameLook; Hue
 * and Tint then read its hue and tone, while Settle boils its choices down to one value each.
 * Colour and species are searched separately, so a name may give both, one or neither. The tables
 * are constant and nothing is kept between calls: variety comes from the caller's Rng and turn
 * number, so the same calls in the same order are needed to repeat a result.
 */
#include "art/NameWords.h"

#include "common/Files.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace {

// A colour word: any creature whose name holds it takes its hue and tone.
struct ColourWord
{
  // Searched for as a run of bytes anywhere in the name, so the name lists must be in the same
  // encoding as these literals.
  const char* word;
  // In degrees, and 0 or more: Hue and Tint take a value below 0 to mean that the name gave no
  // colour.
  float hue;
  eTone tone;
};

// A species word: for creatures of `family`, the builder's choices it settles, written
// "name=value;…" under the names the builder picks by; "name=a/b" allows either (the members
// of one species take them in turn).
struct SpeciesWord
{
  // Compared whole with the family asked for, unlike `word`, which may stand anywhere in the name.
  const char* family;
  const char* word;
  // Read by ParseChoices only when a name hits the row, so a badly written row stays unnoticed
  // until then.
  const char* choices;
};

// Earlier entries win: longer and more particular words stand before the words they contain.
const ColourWord MONSTER_COLOURS[] = {
    {"フクロ", 30, eTone::TYPE_EARTH},    {"ミミズク", 28, eTone::TYPE_EARTH},   {"ルビ", 350, eTone::TYPE_VIVID},
    {"サファイ", 222, eTone::TYPE_VIVID}, {"ベニ", 356, eTone::TYPE_VIVID},      {"テントウ", 4, eTone::TYPE_VIVID},
    {"ヒノ", 14, eTone::TYPE_VIVID},      {"ホノ", 10, eTone::TYPE_VIVID},       {"ヒフキ", 16, eTone::TYPE_VIVID},
    {"オニビ", 172, eTone::TYPE_FREE},    {"アオ", 212, eTone::TYPE_FREE},       {"ミズ", 204, eTone::TYPE_FREE},
    {"ユキ", 200, eTone::TYPE_PALE},      {"シロ", 210, eTone::TYPE_PALE},       {"シーツ", 220, eTone::TYPE_PALE},
    {"ミルク", 40, eTone::TYPE_PALE},     {"ミルキ", 40, eTone::TYPE_PALE},      {"ワタ", 45, eTone::TYPE_PALE},
    {"ハレ", 50, eTone::TYPE_PALE},       {"オコジョ", 40, eTone::TYPE_PALE},    {"パンダ", 45, eTone::TYPE_PALE},
    {"ギン", 215, eTone::TYPE_PALE},      {"クロ", 250, eTone::TYPE_DARK},       {"ヤミ", 272, eTone::TYPE_DARK},
    {"ヨル", 248, eTone::TYPE_DARK},      {"ヨイ", 258, eTone::TYPE_DARK},       {"ヨフカシ", 240, eTone::TYPE_DARK},
    {"アクマ", 285, eTone::TYPE_DARK},    {"アマグモ", 218, eTone::TYPE_GREY},   {"ケムリ", 225, eTone::TYPE_GREY},
    {"ネズミ", 30, eTone::TYPE_GREY},     {"コアラ", 220, eTone::TYPE_GREY},     {"チンチラ", 230, eTone::TYPE_GREY},
    {"ハト", 230, eTone::TYPE_GREY},      {"ブリキ", 210, eTone::TYPE_GREY},     {"ルリ", 224, eTone::TYPE_VIVID},
    {"コガネ", 46, eTone::TYPE_VIVID},    {"ハチミツ", 42, eTone::TYPE_VIVID},   {"ミツバチ", 48, eTone::TYPE_VIVID},
    {"ライ", 52, eTone::TYPE_VIVID},      {"ヒマワリ", 50, eTone::TYPE_VIVID},   {"タンポポ", 54, eTone::TYPE_VIVID},
    {"タイヨウ", 36, eTone::TYPE_VIVID},  {"ミカヅキ", 54, eTone::TYPE_FREE},    {"ツキ", 56, eTone::TYPE_PALE},
    {"ホタル", 75, eTone::TYPE_FREE},     {"ミント", 160, eTone::TYPE_FREE},     {"ソーダ", 192, eTone::TYPE_FREE},
    {"ラムネ", 196, eTone::TYPE_PALE},    {"カゼ", 150, eTone::TYPE_FREE},       {"ネギ", 100, eTone::TYPE_FREE},
    {"ハッパ", 110, eTone::TYPE_FREE},    {"ナエギ", 105, eTone::TYPE_FREE},     {"インコ", 115, eTone::TYPE_FREE},
    {"ウグイ", 80, eTone::TYPE_FREE},     {"スミレ", 276, eTone::TYPE_FREE},     {"チューリ", 352, eTone::TYPE_FREE},
    {"ユウ", 24, eTone::TYPE_FREE},       {"アサ", 28, eTone::TYPE_PALE},        {"シイタケ", 26, eTone::TYPE_EARTH},
    {"マイタケ", 30, eTone::TYPE_EARTH},  {"シメジ", 34, eTone::TYPE_EARTH},     {"ドングリ", 28, eTone::TYPE_EARTH},
    {"クルミ", 30, eTone::TYPE_EARTH},    {"マツボック", 24, eTone::TYPE_EARTH}, {"カシノミ", 32, eTone::TYPE_EARTH},
    {"イガグリ", 34, eTone::TYPE_EARTH},  {"キツネ", 26, eTone::TYPE_VIVID},     {"ギツネ", 26, eTone::TYPE_VIVID},
    {"タヌ", 28, eTone::TYPE_EARTH},      {"クマ", 24, eTone::TYPE_EARTH},       {"コグマ", 24, eTone::TYPE_EARTH},
    {"ラッコ", 26, eTone::TYPE_EARTH},    {"カワウソ", 28, eTone::TYPE_EARTH},   {"イタチ", 32, eTone::TYPE_EARTH},
    {"リス", 24, eTone::TYPE_EARTH},      {"ヤマネ", 34, eTone::TYPE_EARTH},     {"ハム", 34, eTone::TYPE_FREE},
    {"トラ", 32, eTone::TYPE_VIVID},      {"ヒョウ", 42, eTone::TYPE_VIVID},     {"レッサ", 16, eTone::TYPE_VIVID},
    {"アライグ", 30, eTone::TYPE_GREY},   {"スズメ", 26, eTone::TYPE_EARTH},     {"ドセイ", 36, eTone::TYPE_FREE},
};

// Order counts within a family: "トビウオ" contains "ウオ" and must stand before it, or flying fish
// would get fins=0 instead of fins=1. In the same way "ウサギ" stands before "ウサ", which would allow
// builds 0, 1 and 3 instead of 0 alone. The place of a word in the name plays no part, only its
// place here. Rows of different families do not compete, so "ネコ" can mean one thing for a bat and
// another for a beast.
const SpeciesWord MONSTER_SPECIES[] = {
    // Birds: 0 round, 1 owl, 2 penguin, 3 in flight, 4 on long legs.
    {"bird", "フクロ", "build=1"},
    {"bird", "ミミズク", "build=1"},
    {"bird", "ペンタ", "build=2"},
    {"bird", "カモメ", "build=3"},
    {"bird", "カゼドリ", "build=3"},
    {"bird", "オナガ", "build=4"},
    {"bird", "トサカ", "build=0;crest=2"},
    {"bird", "ピヨ", "build=0"},
    {"bird", "ヒナ", "build=0"},
    {"bird", "スズメ", "build=0"},
    {"bird", "ハト", "build=0"},
    // Bats: their wings.
    {"bat", "コウモ", "wings=0"},
    {"bat", "バット", "wings=0"},
    {"bat", "モモンガ", "wings=3;ear=2"},
    {"bat", "ネコ", "ear=0"},
    {"bat", "ウサ", "ear=4"},
    {"bat", "アクマ", "wings=0;tail=1"},
    // Sky fish: 0 puffer, 1 manta, 2 jellyfish, 3 whale, 4 angelfish, 5 a fish on wing fins.
    {"fish", "トビウオ", "kind=5;fins=1"},
    {"fish", "ハネウオ", "kind=5;fins=1"},
    {"fish", "フグ", "kind=0"},
    {"fish", "ハリボン", "kind=0"},
    {"fish", "マンタ", "kind=1"},
    {"fish", "エイ", "kind=1"},
    {"fish", "クラゲ", "kind=2"},
    {"fish", "クジラ", "kind=3"},
    {"fish", "シオフキ", "kind=3"},
    {"fish", "エンゼ", "kind=4"},
    {"fish", "ツノダシ", "kind=4"},
    {"fish", "メダカ", "kind=5;fins=0"},
    {"fish", "ウオ", "kind=5;fins=0"},
    {"fish", "ウロコ", "kind=5;fins=0"},
    // Bugs: 0 bee, 1 beetle, 2 moth, 3 caterpillar, 4 butterfly.
    {"bug", "ミツバチ", "kind=0"},
    {"bug", "ハチ", "kind=0"},
    {"bug", "テントウ", "kind=1;horn=0"},
    {"bug", "カブ", "kind=1;horn=1"},
    {"bug", "クワガ", "kind=1;horn=2"},
    {"bug", "コガネ", "kind=1;horn=0"},
    {"bug", "カナブ", "kind=1;horn=0"},
    {"bug", "モス", "kind=2"},
    {"bug", "モフガ", "kind=2"},
    {"bug", "マユ", "kind=2"},
    {"bug", "イモム", "kind=3"},
    {"bug", "ミノム", "kind=3"},
    {"bug", "チョウ", "kind=4"},
    {"bug", "アゲハ", "kind=4"},
    {"bug", "テフテフ", "kind=4"},
    {"bug", "シジミ", "kind=4"},
    {"bug", "ヒラヒラ", "kind=4"},
    // Beasts: build 0 head on a body, 1 one round ball, 2 standing, 3 lying, 4 woolly; ears 0 cat,
    // 1 rabbit, 2 round, 3 fox, 4 floppy; pattern 2 stripes, 3 a mask; tail 1 bushy, 3 thin.
    {"beast", "ネズミ", "build=0;ears=2;tail=3;pattern=0;wings=0"},
    {"beast", "ウサギ", "build=0;ears=1;wings=2"},
    {"beast", "ウサ", "build=0/1/3;ears=1"},
    {"beast", "ミミナガ", "build=3;ears=1"},
    {"beast", "ミミギツネ", "build=0;ears=3;tail=1;pattern=1"},
    {"beast", "キツネ", "build=0;ears=3;tail=1"},
    {"beast", "ギツネ", "build=3;ears=3;tail=1"},
    {"beast", "ネコ", "build=0/1/3;ears=0"},
    {"beast", "ニャン", "build=0/1/3;ears=0"},
    {"beast", "ワン", "build=0/1/3;ears=4"},
    {"beast", "ポメ", "build=1;ears=4"},
    {"beast", "クマ", "build=2/0/1;ears=2"},
    {"beast", "コグマ", "build=2;ears=2"},
    {"beast", "パンダ", "build=0;ears=2;pattern=3"},
    {"beast", "コアラ", "build=1;ears=2"},
    {"beast", "タヌ", "build=0;ears=2;pattern=3;tail=1"},
    {"beast", "アライグ", "build=0;ears=2;pattern=3;tail=3"},
    {"beast", "レッサ", "build=0;ears=2;pattern=1;tail=1"},
    {"beast", "ハム", "build=1;ears=2"},
    {"beast", "ヤマネ", "build=1;ears=2"},
    {"beast", "チンチラ", "build=1;ears=2"},
    {"beast", "リス", "build=0;ears=0;tail=1"},
    {"beast", "ヒツジ", "build=4"},
    {"beast", "イタチ", "build=3;ears=2;tail=1"},
    {"beast", "オコジョ", "build=3;ears=2;tail=0"},
    {"beast", "カワウソ", "build=3;ears=2;tail=1"},
    {"beast", "ラッコ", "build=3;ears=2;tail=0"},
    {"beast", "トラ", "build=0;ears=2;pattern=2"},
    {"beast", "ヒョウ", "build=0;ears=0;pattern=2"},
    {"beast", "シッポ", "build=0;tail=1/2/3"},
    {"beast", "ツバサ", "build=0;wings=2"},
};

// Compounds stand before their single characters here as well: a name with "月影" gets the dark hue
// 262, but would get the pale 54 if "月" came first. A word may also appear among the species: "狼"
// gives a grey hue of 214 here and, for a celestial boss, a ruff and pointed ears below.
const ColourWord BOSS_COLOURS[] = {
    {"紅蓮", 356, eTone::TYPE_VIVID},  {"紅玉", 350, eTone::TYPE_VIVID}, {"紅", 354, eTone::TYPE_VIVID},
    {"炎", 14, eTone::TYPE_VIVID},     {"溶岩", 10, eTone::TYPE_VIVID},  {"火", 16, eTone::TYPE_VIVID},
    {"朱雀", 6, eTone::TYPE_VIVID},    {"緋", 2, eTone::TYPE_VIVID},     {"ヒイロ", 2, eTone::TYPE_VIVID},
    {"蒼", 214, eTone::TYPE_VIVID},    {"青", 212, eTone::TYPE_FREE},    {"雷", 52, eTone::TYPE_VIVID},
    {"稲妻", 52, eTone::TYPE_VIVID},   {"迅雷", 52, eTone::TYPE_VIVID},  {"霹靂", 50, eTone::TYPE_VIVID},
    {"電", 56, eTone::TYPE_VIVID},     {"翠", 140, eTone::TYPE_VIVID},   {"碧", 155, eTone::TYPE_FREE},
    {"苔", 95, eTone::TYPE_EARTH},     {"氷", 192, eTone::TYPE_PALE},    {"凍", 196, eTone::TYPE_PALE},
    {"雹", 205, eTone::TYPE_PALE},     {"雪", 205, eTone::TYPE_PALE},    {"ツララ", 192, eTone::TYPE_PALE},
    {"白銀", 215, eTone::TYPE_PALE},   {"白", 45, eTone::TYPE_PALE},     {"銀", 220, eTone::TYPE_PALE},
    {"霧", 205, eTone::TYPE_PALE},     {"水晶", 200, eTone::TYPE_PALE},  {"泡", 190, eTone::TYPE_PALE},
    {"陽光", 40, eTone::TYPE_VIVID},   {"日輪", 36, eTone::TYPE_VIVID},  {"太陽", 38, eTone::TYPE_VIVID},
    {"黄金", 46, eTone::TYPE_VIVID},   {"金", 46, eTone::TYPE_VIVID},    {"宝", 48, eTone::TYPE_VIVID},
    {"月影", 262, eTone::TYPE_DARK},   {"月", 54, eTone::TYPE_PALE},     {"星屑", 238, eTone::TYPE_DARK},
    {"狼", 214, eTone::TYPE_GREY},     {"夜", 240, eTone::TYPE_DARK},    {"宵闇", 258, eTone::TYPE_DARK},
    {"影", 268, eTone::TYPE_DARK},     {"クロ", 250, eTone::TYPE_DARK},  {"深海", 224, eTone::TYPE_DARK},
    {"嵐", 228, eTone::TYPE_DARK},     {"暴風", 226, eTone::TYPE_DARK},  {"曇", 220, eTone::TYPE_GREY},
    {"鋼", 215, eTone::TYPE_GREY},     {"鉄", 210, eTone::TYPE_GREY},    {"岩", 30, eTone::TYPE_EARTH},
    {"砂", 38, eTone::TYPE_EARTH},     {"石", 32, eTone::TYPE_GREY},     {"紫", 280, eTone::TYPE_VIVID},
    {"暁", 18, eTone::TYPE_FREE},      {"夕", 24, eTone::TYPE_VIVID},    {"桜", 340, eTone::TYPE_FREE},
    {"花", 330, eTone::TYPE_FREE},     {"風", 150, eTone::TYPE_FREE},    {"雨", 214, eTone::TYPE_FREE},
    {"渦", 186, eTone::TYPE_FREE},     {"潮", 196, eTone::TYPE_FREE},    {"波", 204, eTone::TYPE_FREE},
    {"孔雀", 176, eTone::TYPE_VIVID},  {"極光", 150, eTone::TYPE_FREE},  {"ソーダ", 192, eTone::TYPE_FREE},
    {"ゼリー", 330, eTone::TYPE_FREE}, {"モリ", 30, eTone::TYPE_EARTH},  {"鷲", 28, eTone::TYPE_EARTH},
    {"梟", 30, eTone::TYPE_EARTH},
};

// Each choice here has a single value, so the turn given to Settle makes no difference to a boss.
// Families other than celestial, serpent, storm and mage have no rows, which leaves their choices
// empty and the builder's picks unsettled.
const SpeciesWord BOSS_SPECIES[] = {
    // Sky beasts: mane 0 a star of rays, 1 a ring of curls, 2 a ruff, 3 none; ears (with a ruff or
    // none) 0 pointed, 1 cat, 2 rabbit, 3 round; stripes; wings.
    {"celestial", "狼", "mane=2;ears=0;snout=1"},
    {"celestial", "狐", "mane=2;ears=0;snout=0;tails=1"},
    {"celestial", "獅子", "mane=0"},
    {"celestial", "兎", "mane=3;ears=2;snout=0"},
    {"celestial", "ウサギ", "mane=3;ears=2;snout=0"},
    {"celestial", "虎", "mane=3;ears=3;stripes=1"},
    {"celestial", "猫", "mane=3;ears=1;snout=0"},
    {"celestial", "馬", "mane=2;ears=0;snout=1;wings=1"},
    {"celestial", "太陽", "mane=1"},
    // Sky serpents: 0 a coiled serpent, 1 two heads, 2 a whale.
    {"serpent", "鯨", "kind=2"},
    {"serpent", "クジラ", "kind=2"},
    {"serpent", "鯱", "kind=2"},
    {"serpent", "蛇", "kind=0"},
    // Storms: 0 a cloud, 1 a tornado, 2 the thunder drums.
    {"storm", "竜巻", "form=1"},
    {"storm", "渦", "form=1"},
    {"storm", "ツムジ", "form=1"},
    {"storm", "雷神", "form=2"},
    {"storm", "轟雷", "form=2"},
    // Mages: 0 robed, 1 a lich, 2 a seer; hat 0 a hood, 2 a witch's hat.
    {"mage", "魔女", "hat=2"},
    {"mage", "影法師", "form=1"},
    {"mage", "賢者", "form=2"},
    {"mage", "魔導", "form=0;hat=0"},
};

// Splits at ';' into choices and at '/' into their allowed values: "build=0/1/3;ears=1" becomes
// build → {0, 1, 3} and ears → {1}. The written order of the values is kept, because Settle walks
// through them by turn. An empty text gives an empty map, and a ';' at the very end adds nothing.
std::map<std::string, std::vector<int>> ParseChoices(const char* text)
{
  std::map<std::string, std::vector<int>> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    const size_t eq = item.find('=');
    // Without this check `eq + 1` would wrap round to 0 and the whole item would be read as a
    // value. A mistake in a table therefore stops the run with the faulty text in the message.
    if (eq == std::string::npos) {
      throw std::logic_error(std::string("bad species choice ") + text);
    }
    std::stringstream values(item.substr(eq + 1));
    std::string value;
    // An item with nothing after '=' never enters this loop and so makes no key. Every list in the
    // result thus holds at least one value, which Settle needs for its remainder.
    while (std::getline(values, value, '/')) {
      // A name written twice in one text gathers the values of both. std::stoi throws when a value
      // does not start with a number.
      out[item.substr(0, eq)].push_back(std::stoi(value));
    }
  }
  return out;
}

// Takes the tables by reference to array, so their lengths are deduced and rows can be added
// without touching a count or an end marker.
template <size_t NC, size_t NS>
NameLook Lookup(const std::string& name, const std::string& family, const ColourWord (&colours)[NC],
                const SpeciesWord (&species)[NS])
{
  NameLook look;
  // Stops at the first row that fits. "フクロ" contains "クロ", but its row comes first, so an owl gets
  // the brown hue 30 and not the black one at 250.
  for (const ColourWord& c : colours) {
    if (name.find(c.word) != std::string::npos) {
      look.hue = c.hue, look.tone = c.tone, look.colour_word = c.word;
      break;
    }
  }
  for (const SpeciesWord& s : species) {
    // The family test keeps a word from settling choices that another builder would not know: "ウサ"
    // sets `ear` for a bat but `build` and `ears` for a beast.
    if (family == s.family && name.find(s.word) != std::string::npos) {
      look.species_word = s.word;
      look.choices = ParseChoices(s.choices);
      break;
    }
  }
  // Whatever found no word keeps its default: hue −1, a free tone, empty words, no choices.
  return look;
}

} // namespace

// Uses the monster tables alone, so a word listed just for bosses, such as "氷", has no effect
// here.
NameLook NameWords::Monster(const std::string& name, const std::string& family)
{
  return Lookup(name, family, MONSTER_COLOURS, MONSTER_SPECIES);
}

// The same word can settle different things than it does for a monster: "クジラ" is kind=3 of the
// fish there and kind=2 of the serpents here.
NameLook NameWords::Boss(const std::string& name, const std::string& family)
{
  return Lookup(name, family, BOSS_COLOURS, BOSS_SPECIES);
}

// The small spread keeps creatures that share a colour word from having exactly the same hue.
float NameWords::Hue(const NameLook& look, Rng& rng)
{
  if (look.hue < 0) {
    return CreaturePalette::RandomHue(rng);
  }
  // The sum is not brought back into 0 … 360: a hue of 356 can come out as 362, and one of 2 as
  // −4.
  return look.hue + rng.Range(-6, 6);
}

// One turn serves all choices of a look, so two lists of equal length in one row would step
// together rather than mix. `turn` should be 0 or more and grow by one per member of the species
// to go through the values evenly.
std::map<std::string, int> NameWords::Settle(const NameLook& look, int turn)
{
  std::map<std::string, int> out;
  for (const auto& [what, values] : look.choices) {
    // For "ウサ" with builds {0, 1, 3}, turns 0, 1, 2 give 0, 1, 3 and turn 4 gives 4 % 3 = 1, so
    // build 1. A single value comes out at any turn.
    out[what] = values[static_cast<size_t>(turn) % values.size()];
  }
  return out;
}

// Replaces only the accent, with a neighbour of the name's hue; the other colours of the palette
// stay as they were.
void NameWords::Tint(CreaturePalette& pal, const NameLook& look, Rng& rng)
{
  // Leaves before any random draw, so a name without a colour word keeps the palette's own accent
  // and does not advance `rng` here.
  if (look.hue < 0) {
    return;
  }
  // Crests, wings and fins keep to the name's colour too: a crimson dragon has no lime wings.
  const float side = rng.Chance(0.5f) ? 1.0f : -1.0f;
  // Saturation follows the tone, so that a pale or grey creature does not get a loud accent; dark
  // ones keep the full 0.7 and are lowered in brightness instead.
  const float s = look.tone == eTone::TYPE_PALE ? 0.42f : look.tone == eTone::TYPE_GREY ? 0.3f : 0.7f;
  const float v = look.tone == eTone::TYPE_DARK ? 0.62f : 0.95f;
  // At least 14 degrees from the name's hue, so the accent stays apart from a body hue drawn by
  // Hue, which strays by 6 at most. For "氷" (192, pale) it falls in 162 … 178 or 206 … 222 with
  // saturation 0.42. Like Hue, this can pass the ends of the circle: 356 + 30 is 386.
  pal.accent = Color::Hsv(look.hue + side * rng.Range(14, 30), s, v);
}

// The position of a name in the result counts only the lines kept, so blank lines can group the
// list without shifting the numbers of the creatures.
std::vector<std::string> NameWords::ReadList(const std::string& path)
{
  std::vector<std::string> names = Files::ReadLines(path);
  // Drops only lines with no characters at all; one holding a space stays and counts as a name.
  // std::remove moves the kept names forward in their order, and erase cuts off the rest.
  names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
  return names;
}
