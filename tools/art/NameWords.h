#pragma once
// What a creature's name says about its looks: the colour words (紅蓮 crimson, 氷 ice, ユキ
// snow, クロ black …) and the species words (ネズミ mouse, フクロ owl, トビウオ flying fish,
// 狼 wolf, 兎 rabbit …) found in it. The rosters read this before a body plan is picked: a species
// word settles the family builder's choices (its plan, ears, tail …), a colour word the hue and
// tone of the palette.

#include "art/CreaturePalette.h"
#include "common/Rng.h"

#include <map>
#include <string>
#include <vector>

struct NameLook
{
  float hue = -1; // degrees, or below 0 when the name gives none
  eTone tone = eTone::TYPE_FREE;
  std::string colour_word;                         // the colour word found, or empty
  std::string species_word;                        // the species word found, or empty
  std::map<std::string, std::vector<int>> choices; // the builder's choices the species settles, each
                                                   // with the values it allows
};

class NameWords
{
public:
  /// What a monster's name says, for a creature built by the family `family` (its builder's
  /// name: "beast", "bird" …). Species words of other families are not taken.
  static NameLook Monster(const std::string& name, const std::string& family);
  /// The same for a boss.
  static NameLook Boss(const std::string& name, const std::string& family);
  /// The hue of a palette for `look`: the name's own (a few degrees either way), else a free draw.
  static float Hue(const NameLook& look, Rng& rng);

  /// The settled choices of a build: where the species allows several values, turn number
  /// `turn` takes the next.
  static std::map<std::string, int> Settle(const NameLook& look, int turn);
  /// Keeps a palette's accent colour near the name's hue (when it names one).
  static void Tint(CreaturePalette& pal, const NameLook& look, Rng& rng);

  /// The lines of a name list (one name a line, empty lines dropped).
  static std::vector<std::string> ReadList(const std::string& path);
};
