/*
 * Draws several tries of a creature, compares each with those already picked and keeps the first
 * that is distinct enough, or else the best scored. Next adds the winner's build and print to the
 * shared sets, so the order of calls shapes every later pick. `tries` must be at least 1, or there
 * is no kit to return.
 */
#include "art/RosterPicker.h"

#include "common/Parallel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int BATCH = 8;
}

Creature RosterPicker::Next(const std::string& family, const std::function<std::unique_ptr<CreatureKit>(int)>& make)
{
  struct Try
  {
    Creature creature;
    LookAlike::Print print;
    float nearest = 1;
  };
  Try best;
  float best_score = -2;
  for (int first = 0; first < tries; first += BATCH) {
    std::vector<Try> batch(static_cast<size_t>(std::min(BATCH, tries - first)));
    // `make` runs on several threads at once; `prints` is only read until the batch is done.
    Parallel::For(static_cast<int>(batch.size()), [&](int i) {
      Try& t = batch[static_cast<size_t>(i)];
      t.creature.kit = make(first + i);
      t.creature.picture = t.creature.kit->Render();
      const Canvas& c = t.creature.picture;
      t.print = LookAlike::Of(c.Width(), c.Height(), c.ToBytes(true, false));
      for (const LookAlike::Print& p : prints) {
        t.nearest = std::min(t.nearest, LookAlike::Distance(p, t.print));
      }
    });
    for (Try& t : batch) {
      const bool new_build = builds.count(family + ":" + t.creature.kit->Key()) == 0;
      // A repeated build only when nothing else came up; a look-alike before that.
      const float score = new_build ? t.nearest : t.nearest - 1;
      // A repeated build scores 0 at most, so it can never reach APART; on equal scores the
      // earlier try stays.
      if (score > best_score) {
        best_score = score;
        best = std::move(t);
      }
      if (new_build && t.nearest >= APART) {
        break;
      }
    }
    if (best_score >= APART) {
      break;
    }
  }
  if (std::getenv("SORANO_PICKER_LOG") != nullptr && best_score < APART) {
    std::fprintf(stderr, "%s #%zu settled at %.3f\n", family.c_str(), prints.size() + 1, best_score);
  }
  builds.insert(family + ":" + best.creature.kit->Key());
  prints.push_back(best.print);
  return std::move(best.creature);
}
