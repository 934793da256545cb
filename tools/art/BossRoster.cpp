/*
 * Builds the bosses family by family, in table order, so a boss's number follows from its family's
 * place and its own place within it. Each try gets a fresh kit from a fixed seed, and a build
 * whose key was already used is thrown away and drawn again.
 */
#include "art/BossRoster.h"

#include "art/BossCreatures.h"
#include "art/CreaturePalette.h"

#include <set>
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

std::vector<std::unique_ptr<CreatureKit>> BossRoster::Design()
{
  std::vector<std::unique_ptr<CreatureKit>> kits;
  std::set<std::string> builds;
  int n = 0;
  for (const Family& family : FAMILIES) {
    for (int i = 0; i < family.count; ++i) {
      ++n;
      for (int attempt = 0;; ++attempt) {
        if (attempt > 800) {
          throw std::runtime_error(std::string("cannot find a new boss build in family ") + family.name);
        }
        // A boss uses at most 801 seeds, offsets 0 to 800, and the bosses are 1000 apart, so their
        // seed ranges never overlap. Raising the limit to 1000 or more would break that.
        auto kit = std::make_unique<CreatureKit>(SIZE, Rng::Hash("boss") + static_cast<uint64_t>(n) * 1000 + attempt);
        kit->plan = i;
        kit->plan_columns = SHEET_COLUMNS;
        kit->stretch_x = kit->rng.Range(0.88f, 1.0f);
        kit->stretch_y = kit->rng.Range(0.88f, 1.0f);
        const CreaturePalette pal = CreaturePalette::Make(kit->rng, CreaturePalette::RandomHue(kit->rng));
        family.build(*kit, pal);
        // The family name is part of the entry, so two families may record the same choices
        // without clashing.
        if (builds.insert(std::string(family.name) + ":" + kit->Key()).second) {
          kits.push_back(std::move(kit));
          break;
        }
      }
    }
  }
  if (static_cast<int>(kits.size()) != COUNT) {
    throw std::logic_error("boss families do not add up to 155");
  }
  return kits;
}
