#include "art/MonsterRoster.h"

#include "art/CreaturePalette.h"
#include "art/Critters.h"
#include "art/NameWords.h"
#include "art/RosterPicker.h"
#include "art/SoftCreatures.h"

#include <stdexcept>

namespace {

struct Family
{
  const char* name;
  int count;
  void (*build)(CreatureKit&, const CreaturePalette&);
  // Probability that CreaturePalette::Make gets true as its last argument.
  float pale_chance;
};

// The order and sizes of these blocks are those of assets/data/monster_names.txt.
const Family FAMILIES[] = {
    {"jelly", 32, SoftCreatures::Jelly, 0.0f},  {"cloud", 32, SoftCreatures::Cloud, 0.8f},
    {"bird", 34, Critters::Bird, 0.1f},         {"bat", 28, Critters::Bat, 0.0f},
    {"fish", 30, Critters::Fish, 0.0f},         {"bug", 30, Critters::Bug, 0.0f},
    {"ghost", 28, SoftCreatures::Ghost, 0.85f}, {"star", 26, SoftCreatures::Star, 0.0f},
    {"beast", 36, Critters::Beast, 0.1f},       {"plant", 28, SoftCreatures::Plant, 0.0f},
    {"toy", 26, SoftCreatures::Toy, 0.0f},      {"drake", 25, Critters::Drake, 0.0f},
};

// The family of monster n, and n's place in it (0, 1, …).
const Family& FamilyFor(int n, int* member = nullptr)
{
  // Numbers start at 1, so jelly owns 1 to 32 and cloud 33 to 64; monster 65 reaches bird with
  // first = 65 and is its member 0.
  int first = 1;
  for (const Family& f : FAMILIES) {
    if (n < first + f.count) {
      if (member != nullptr) {
        *member = n - first;
      }
      return f;
    }
    first += f.count;
  }
  throw std::out_of_range("monster number");
}

} // namespace

std::string MonsterRoster::FamilyOf(int n)
{
  return FamilyFor(n).name;
}

std::vector<Creature> MonsterRoster::Design(const std::vector<std::string>& names)
{
  int total = 0;
  for (const Family& f : FAMILIES) {
    total += f.count;
  }
  if (total != COUNT || static_cast<int>(names.size()) != COUNT) {
    throw std::logic_error("monster families and names do not add up to 355");
  }
  std::vector<Creature> creatures;
  RosterPicker picker(TRIES);
  for (int n = 1; n <= COUNT; ++n) {
    int member = 0;
    const Family& family = FamilyFor(n, &member);
    const NameLook look = NameWords::Monster(names[static_cast<size_t>(n - 1)], family.name);
    creatures.push_back(picker.Next(family.name, [&](int attempt) {
      auto kit = std::make_unique<CreatureKit>(SIZE, Rng::Hash("monster") + static_cast<uint64_t>(n) * 1000 + attempt);
      // The family's plans in turn; late tries leave the plan free, so that a plan whose
      // members all look alike gives way.
      kit->plan = attempt < TRIES / 2 ? member : -1;
      kit->plan_columns = SHEET_COLUMNS;
      kit->forced = NameWords::Settle(look, member + attempt);
      // Later tries are drawn narrower or squatter still, which sets a look-alike apart.
      const float low = attempt < TRIES / 4 ? 0.86f : 0.72f;
      kit->stretch_x = kit->rng.Range(low, 1.0f);
      kit->stretch_y = kit->rng.Range(low, 1.0f);
      const float hue = NameWords::Hue(look, kit->rng);
      const eTone tone = look.tone != eTone::TYPE_FREE         ? look.tone
                         : kit->rng.Chance(family.pale_chance) ? eTone::TYPE_PALE
                                                               : eTone::TYPE_FREE;
      CreaturePalette pal = CreaturePalette::Make(kit->rng, hue, tone);
      NameWords::Tint(pal, look, kit->rng);
      family.build(*kit, pal);
      return kit;
    }));
  }
  return creatures;
}
