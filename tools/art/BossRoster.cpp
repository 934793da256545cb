/*
 * Turns the list of boss names into finished creatures, one family block after another. The
 * running number n selects the name and the seed, while the place i within the family selects the
 * body plan. A single picker serves the whole roster and is given a lambda that makes one attempt:
 * it settles choices from the name, sets the stretch, mixes the colours and builds last.
 */
#include "art/BossRoster.h"

#include "art/BossCreatures.h"
#include "art/CreaturePalette.h"
#include "art/NameWords.h"

#include <stdexcept>
#include <string>

namespace {

struct Family
{
  const char* name;
  int count;
  void (*build)(CreatureKit&, const CreaturePalette&);
};

// The order and sizes of these blocks are those of assets/data/boss_names.txt.
const Family FAMILIES[] = {
    {"dragon", 20, BossCreatures::Dragon},  {"storm", 18, BossCreatures::Storm},
    {"golem", 18, BossCreatures::Golem},    {"king", 16, BossCreatures::King},
    {"bird", 20, BossCreatures::GreatBird}, {"serpent", 18, BossCreatures::Serpent},
    {"mage", 18, BossCreatures::Mage},      {"celestial", 14, BossCreatures::Celestial},
    {"mecha", 13, BossCreatures::Mecha},
};

} // namespace

std::vector<Creature> BossRoster::Design(const std::vector<std::string>& names)
{
  if (static_cast<int>(names.size()) != COUNT) {
    throw std::logic_error("boss names do not add up to 155");
  }
  std::vector<Creature> creatures;
  RosterPicker picker(TRIES);
  int n = 0;
  for (const Family& family : FAMILIES) {
    for (int i = 0; i < family.count; ++i) {
      ++n;
      const NameLook look = NameWords::Boss(names[static_cast<size_t>(n - 1)], family.name);
      creatures.push_back(picker.Next(family.name, [&](int attempt) {
        // Steps of 1000 keep the seeds of neighbours apart: boss 1 starts at offset 1000 and boss
        // 2 at 2000, so attempts below 1000 cannot overlap.
        auto kit = std::make_unique<CreatureKit>(SIZE, Rng::Hash("boss") + static_cast<uint64_t>(n) * 1000 + attempt);
        // Attempts 0 to 63 use the plan of the member's place; from 64 on the seed chooses.
        kit->plan = attempt < TRIES / 2 ? i : -1;
        kit->plan_columns = SHEET_COLUMNS;
        kit->forced = NameWords::Settle(look, i + attempt);
        // Later tries are drawn narrower or squatter still, which sets a look-alike apart.
        const float low = attempt < TRIES / 4 ? 0.88f : 0.72f;
        // Shapes copy the stretch when they are made, so it must be set before family.build runs.
        kit->stretch_x = kit->rng.Range(low, 1.0f);
        kit->stretch_y = kit->rng.Range(low, 1.0f);
        const float hue = NameWords::Hue(look, kit->rng);
        CreaturePalette pal = CreaturePalette::Make(kit->rng, hue, look.tone);
        NameWords::Tint(pal, look, kit->rng);
        family.build(*kit, pal);
        return kit;
      }));
    }
  }
  if (static_cast<int>(creatures.size()) != COUNT) {
    throw std::logic_error("boss families do not add up to 155");
  }
  return creatures;
}
