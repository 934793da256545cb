#include "app/SelfPlayRules.h"

#include "enemy/EnemyManager.h"
#include "game/BallManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/ScriptBall.h"
#include "platform/pool/ObjectPool.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>

namespace {
using eBallType = ScriptBall::eBallType;
using eGameType = GameManager::eGameType;

constexpr int CONTINUE = static_cast<int>(eBallType::TYPE_CONTINUE);
constexpr int BOMB = static_cast<int>(eBallType::TYPE_BOMB);

// The rules' own numbers.
constexpr int BALL_SIZE_MAX = 10;
constexpr int DROP_SIZE_MAX = 5;
constexpr int TURNS_MIN = 5; // a monster's turns between actions: 5 to 9
constexpr int TURNS_MAX = 9;

enum class eKind
{
  TYPE_MONSTER = 1, // the factor of its HP and the turns it is quicker by, plus one
  TYPE_MID_BOSS = 2,
  TYPE_BIG_BOSS = 3,
};

eKind KindOf(int floor)
{
  return floor % 10 == 0 ? eKind::TYPE_BIG_BOSS : floor % 5 == 0 ? eKind::TYPE_MID_BOSS : eKind::TYPE_MONSTER;
}

const char* KindName(eKind kind)
{
  switch (kind) {
  case eKind::TYPE_MID_BOSS: return "a mid boss";
  case eKind::TYPE_BIG_BOSS: return "a big boss";
  default: return "a monster";
  }
}

std::string Str(int value)
{
  return std::to_string(value);
}
} // namespace

SelfPlayRules::Frame SelfPlayRules::Read()
{
  const BallManager* balls = BallManager::Instance;
  const EnemyManager* enemy = EnemyManager::Instance;
  const ObjectPool* pool = ObjectPool::Get();
  Frame frame;
  for (size_t i = 0; i < balls->ball_list.size(); ++i) {
    if (const ScriptBall* ball = balls->ball_list[i]) {
      frame.field.push_back(
          {ball->GetId(), ball->GetValue(), static_cast<int>(ball->GetBallType()), ball->GetLock() && ball->is_over});
    }
  }
  if (const ScriptBall* hand = balls->m_ball) {
    frame.hand = {hand->GetId(), hand->GetValue(), static_cast<int>(hand->GetBallType())};
  }
  frame.next = balls->next_no;
  frame.shots = pool != nullptr ? pool->GetTakenCount("Shot") : 0;
  frame.enemy_logs = pool != nullptr ? pool->GetTakenCount("EnemyLogDetail") : 0;
  frame.barrages = pool != nullptr ? pool->GetTakenCount("_2D_DarkMagic_01") : 0;
  frame.merges = balls->merge_count;
  frame.floor = DataManager::Instance->floor;
  frame.rest = enemy->attack_rest_count;
  frame.max_count = enemy->attack_max_count;
  frame.enemy_max_hp = enemy->max_hp;
  frame.dead = enemy->is_dead;
  frame.mid_circle = enemy->magic_circle1->IsActiveSelf();
  frame.big_circle = enemy->magic_circle2->IsActiveSelf();
  const GameManager* game = GameManager::Instance;
  frame.game_type = game->IsGameType(eGameType::TYPE_PLAY)       ? 1
                    : game->IsGameType(eGameType::TYPE_GAMEOVER) ? 2
                    : game->IsGameType(eGameType::TYPE_RESULT)   ? 3
                                                                 : 0;
  return frame;
}

std::string SelfPlayRules::Check()
{
  const Frame now = Read();
  std::string breach = CheckSizes(now);
  if (breach.empty() && m_has_last) {
    breach = CheckShots(now);
  }
  if (breach.empty()) {
    breach = CheckEnemyKind(now);
  }
  if (breach.empty() && m_has_last) {
    breach = CheckCounter(now);
  }
  if (m_has_last && m_last.hand.id != 0 && now.hand.id != m_last.hand.id) {
    m_last_dropped_type = m_last.hand.type;
  }
  m_last = now;
  m_has_last = true;
  return breach;
}

std::string SelfPlayRules::CheckSizes(const Frame& now) const
{
  for (const Ball& ball : now.field) {
    const bool sound = ball.type == CONTINUE ? ball.value == 0 : ball.value >= 1 && ball.value <= BALL_SIZE_MAX;
    if (!sound) {
      return "ball " + Str(ball.id) + " on the field is of size " + Str(ball.value);
    }
  }
  if (now.hand.id != 0 && now.hand.type != CONTINUE && (now.hand.value < 1 || now.hand.value > DROP_SIZE_MAX)) {
    return "the ball in hand is of size " + Str(now.hand.value);
  }
  if (now.next < 1 || now.next > DROP_SIZE_MAX) {
    return "the next ball is of size " + Str(now.next);
  }
  return "";
}

std::string SelfPlayRules::CheckShots(const Frame& now) const
{
  const int merges = now.merges - m_last.merges;
  const int64_t shots = now.shots - m_last.shots;
  if (merges == 0) {
    return shots == 0 ? "" : Str(static_cast<int>(shots)) + " shots fired without a merge";
  }

  // The balls of the last frame (the one let go in this frame among them), and what became of them.
  std::vector<Ball> before = m_last.field;
  if (m_last.hand.id != 0) {
    before.push_back(m_last.hand);
  }
  const auto is_in = [](const std::vector<Ball>& balls, int id) {
    return std::any_of(balls.begin(), balls.end(), [id](const Ball& b) { return b.id == id; });
  };
  std::vector<Ball> gone;
  bool piercing = false;
  bool piercing_gone = false; // the continue ball left in this frame, before or after the merges
  for (const Ball& ball : before) {
    const bool left = !is_in(now.field, ball.id) && ball.id != now.hand.id;
    piercing = piercing || ball.type == CONTINUE;
    piercing_gone = piercing_gone || (ball.type == CONTINUE && left);
    if (ball.type != CONTINUE && left) {
      gone.push_back(ball);
    }
  }
  std::vector<Ball> born;
  for (const Ball& ball : now.field) {
    piercing = piercing || ball.type == CONTINUE;
    if (!is_in(before, ball.id)) {
      born.push_back(ball);
    }
  }

  struct Merge
  {
    int value;
    int bombs;
  };
  std::vector<Merge> found;
  // Takes a ball of `value` off `gone`: 1 for a bomb, 0 for another kind, -1 when there is none.
  const auto take_gone = [&gone](int value) {
    const auto it = std::find_if(gone.begin(), gone.end(), [value](const Ball& b) { return b.value == value; });
    if (it == gone.end()) {
      return -1;
    }
    const int bomb = it->type == BOMB ? 1 : 0;
    gone.erase(it);
    return bomb;
  };
  // Each new ball of size w is two of size w − 1 merged.
  for (const Ball& ball : born) {
    const int a = take_gone(ball.value - 1);
    const int b = a >= 0 ? take_gone(ball.value - 1) : -1;
    if (b < 0) {
      return "ball " + Str(ball.id) + " of size " + Str(ball.value) + " came without two of size " +
             Str(ball.value - 1) + " merging";
    }
    found.push_back({ball.value - 1, a + b});
  }
  // The rest: the continue ball's merges while it falls, else two 10s that vanished together
  // (a ball burst by its lock leaves without a merge).
  size_t unexplained = 0; // balls that left without a merge seen (a lock's burst)
  if (piercing && static_cast<int>(found.size() + gone.size()) == merges) {
    for (const Ball& ball : gone) {
      found.push_back({ball.value, ball.type == BOMB ? 1 : 0});
    }
  } else {
    unexplained = gone.size();
    std::vector<Ball> tens;
    for (const Ball& ball : gone) {
      if (ball.value == BALL_SIZE_MAX) {
        tens.push_back(ball);
      }
    }
    for (size_t i = 0; i + 1 < tens.size(); i += 2) {
      found.push_back({BALL_SIZE_MAX, (tens[i].type == BOMB ? 1 : 0) + (tens[i + 1].type == BOMB ? 1 : 0)});
      unexplained -= 2;
    }
  }
  if (static_cast<int>(found.size()) != merges) {
    return Str(merges) + " merges, but the field changed as by " + Str(static_cast<int>(found.size()));
  }

  int64_t expected = 0;
  int bombs = 0;
  for (const Merge& merge : found) {
    expected += merge.value;
    bombs += merge.bombs;
  }
  // With a burst in the frame, a bomb of a merge's size may be the ball that burst, or the other
  // way round: every bomb gone counts as maybe merged. Likewise when a ball left unseen.
  const bool burst = now.barrages != m_last.barrages || unexplained > 0 || piercing_gone;
  if (burst) {
    bombs = 0;
    for (const Ball& ball : before) {
      bombs += ball.type == BOMB && !is_in(now.field, ball.id) ? 1 : 0;
    }
  }
  if (bombs == 0) {
    if (shots != expected) {
      return Str(merges) + " merges of sizes worth " + Str(static_cast<int>(expected)) + " shots fired " +
             Str(static_cast<int>(shots));
    }
    return "";
  }
  // A bomb: every ball of the merge's size or smaller that was on the field fires once per bomb.
  // Exact for a lone merge; with several in one frame the field between them is not seen.
  int64_t low = expected;
  int64_t high = expected + static_cast<int64_t>(bombs) * static_cast<int64_t>(before.size() + born.size());
  if (merges == 1 && !burst) {
    int smaller = 0;
    for (const Ball& ball : before) {
      smaller += ball.id != now.hand.id && ball.value <= found[0].value ? 1 : 0;
    }
    low = high = expected + static_cast<int64_t>(bombs) * smaller;
  }
  if (shots < low || shots > high) {
    return "a merge with " + Str(bombs) + " bombs fired " + Str(static_cast<int>(shots)) + " shots, not " +
           (low == high ? Str(static_cast<int>(low))
                        : Str(static_cast<int>(low)) + " to " + Str(static_cast<int>(high)));
  }
  return "";
}

std::string SelfPlayRules::CheckEnemyKind(const Frame& now)
{
  const eKind kind = KindOf(now.floor);
  if (now.mid_circle != (kind == eKind::TYPE_MID_BOSS) || now.big_circle != (kind == eKind::TYPE_BIG_BOSS)) {
    return "floor " + Str(now.floor) + " must hold " + KindName(kind) + ", but the mid boss's circle is " +
           (now.mid_circle ? "on" : "off") + " and the big boss's " + (now.big_circle ? "on" : "off");
  }
  const int factor = static_cast<int>(kind);
  const int base = static_cast<int>(static_cast<float>(now.floor) / 300.0f * 50.0f) + 50;
  if (now.enemy_max_hp < factor * base || now.enemy_max_hp > 2 * factor * base) {
    return "the enemy of floor " + Str(now.floor) + " starts with " + Str(now.enemy_max_hp) + " HP, outside " +
           Str(factor * base) + ".." + Str(2 * factor * base) + " for " + KindName(kind);
  }
  const int quicker = factor - 1;
  if (now.max_count < TURNS_MIN - quicker || now.max_count > TURNS_MAX - quicker) {
    return "the enemy of floor " + Str(now.floor) + " acts every " + Str(now.max_count) + " turns, outside " +
           Str(TURNS_MIN - quicker) + ".." + Str(TURNS_MAX - quicker) + " for " + KindName(kind);
  }
  return "";
}

std::string SelfPlayRules::CheckCounter(const Frame& now)
{
  const Frame& last = m_last;
  const bool new_enemy = now.floor != last.floor || (now.game_type == 0 && last.game_type != 0);
  // A turn ends as the next ball comes into hand, except at a run's start (the turn of the run's
  // last drop may end in the game over or the result). The ball after the continue ball comes
  // without a turn, unless the turn of the drop before the defeat ends with it.
  const bool turn_end = last.hand.id == 0 && now.hand.id != 0 && now.hand.type != CONTINUE && last.game_type != 0;
  const bool sure_turn_end = turn_end && m_last_dropped_type != CONTINUE;
  if (new_enemy) {
    // The turn may end in the frame the next enemy comes.
    if (now.rest != now.max_count && !(turn_end && now.rest == now.max_count - 1)) {
      return "the enemy of floor " + Str(now.floor) + " starts with its counter at " + Str(now.rest) + " of " +
             Str(now.max_count);
    }
    return "";
  }
  if (now.max_count != last.max_count) {
    return "the enemy's turns between actions changed from " + Str(last.max_count) + " to " + Str(now.max_count);
  }
  // The enemy's log has a line for each of its actions, each barrage and each ball that locked
  // itself above the dead line.
  // Every lock is freed as the enemy dies and at the continue, so a ball above the line may lock
  // itself again in the same frame.
  const bool freed = (now.dead && !last.dead) || (now.hand.type == CONTINUE && last.hand.type != CONTINUE);
  int over_locks = 0;
  for (const Ball& ball : now.field) {
    const auto was =
        std::find_if(last.field.begin(), last.field.end(), [&ball](const Ball& b) { return b.id == ball.id; });
    over_locks += ball.over && (freed || was == last.field.end() || !was->over) ? 1 : 0;
  }
  // A ball may lock itself and merge away within one frame.
  int gone = 0;
  for (const Ball& ball : last.field) {
    gone += !ball.over &&
                    !std::any_of(now.field.begin(), now.field.end(), [&ball](const Ball& b) { return b.id == ball.id; })
                ? 1
                : 0;
  }
  const int64_t actions = (now.enemy_logs - last.enemy_logs) - (now.barrages - last.barrages) - over_locks - gone;
  const bool acted_now = turn_end && last.rest == 1 && now.rest == now.max_count;
  if (actions > 0 && !acted_now) {
    return "the enemy acted with its counter at " + Str(last.rest) + " (now " + Str(now.rest) + ")";
  }
  if (now.rest != last.rest) {
    if (!turn_end) {
      return "the enemy's counter moved from " + Str(last.rest) + " to " + Str(now.rest) + " without a turn ending";
    }
    if (!acted_now && !(last.rest >= 2 && now.rest == last.rest - 1)) {
      return "a turn took the enemy's counter from " + Str(last.rest) + " to " + Str(now.rest) + " (every " +
             Str(now.max_count) + " turns)";
    }
  } else if (sure_turn_end && !last.dead && !now.dead) {
    return "a turn ended and the enemy's counter stayed at " + Str(now.rest);
  }
  return "";
}
