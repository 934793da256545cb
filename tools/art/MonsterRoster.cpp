/*
 * Turns a monster number into a family and a finished creature design. FAMILIES ties blocks of
 * numbers to build functions, and FamilyFor walks their running totals, so FamilyOf and Design
 * agree on the block a number falls in. Design checks the totals first, then rerolls each monster
 * with a new seed until its key is unused.
 */
#include "art/MonsterRoster.h"

#include "art/CreaturePalette.h"
#include "art/Critters.h"
#include "art/SoftCreatures.h"

#include <set>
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

std::vector<std::unique_ptr<CreatureKit>> MonsterRoster::Design()
{
  int total = 0;
  for (const Family& f : FAMILIES) {
    total += f.count;
  }
  if (total != COUNT) {
    throw std::logic_error("monster families do not add up to 355");
  }
  std::vector<std::unique_ptr<CreatureKit>> kits;
  std::set<std::string> builds;
  for (int n = 1; n <= COUNT; ++n) {
    int member = 0;
    const Family& family = FamilyFor(n, &member);
    for (int attempt = 0;; ++attempt) {
      if (attempt > 500) {
        throw std::runtime_error(std::string("cannot find a new build in family ") + family.name);
      }
      // Each monster has 1000 seeds of its own and tries at most 501, so a retry never reuses
      // another monster's seed.
      auto kit = std::make_unique<CreatureKit>(SIZE, Rng::Hash("monster") + static_cast<uint64_t>(n) * 1000 + attempt);
      kit->plan = member;
      kit->plan_columns = SHEET_COLUMNS;
      // These draws share one generator, so changing their order redesigns the monsters.
      kit->stretch_x = kit->rng.Range(0.86f, 1.0f);
      kit->stretch_y = kit->rng.Range(0.86f, 1.0f);
      const float hue = CreaturePalette::RandomHue(kit->rng);
      const CreaturePalette pal = CreaturePalette::Make(kit->rng, hue, kit->rng.Chance(family.pale_chance));
      family.build(*kit, pal);
      // The family prefix keeps equal kit keys from different families apart.
      const std::string key = std::string(family.name) + ":" + kit->Key();
      if (builds.insert(key).second) {
        kits.push_back(std::move(kit));
        break;
      }
    }
  }
  return kits;
}
