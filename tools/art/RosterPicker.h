#pragma once
// Picks each creature of a set in turn among a few tries of its build, so that no two of the set
// look alike at a glance (by the outline and light/dark print of common/LookAlike) and no two
// share a build. Tries are drawn in batches on worker threads and taken in try order, so the
// set does not depend on the number of threads.

#include "art/CreatureKit.h"
#include "common/Canvas.h"
#include "common/LookAlike.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct Creature
{
  std::unique_ptr<CreatureKit> kit;
  Canvas picture;
};

class RosterPicker
{
public:
  /// Two creatures closer than this read as one recoloured.
  static constexpr float APART = 0.125f;

  /// `tries` before the picker settles for the try farthest from the rest.
  explicit RosterPicker(int tries) : tries(tries) {}

  /// The next creature: `make(attempt)` designs try number `attempt` (0, 1, …); the first whose
  /// build is new in `family` and whose print lies APART from every creature picked so far.
  Creature Next(const std::string& family, const std::function<std::unique_ptr<CreatureKit>(int)>& make);

private:
  int tries;
  std::set<std::string> builds;
  std::vector<LookAlike::Print> prints;
};
