#pragma once
// The rules of play, as the self-play bot checks them after every frame against what it sees of
// the game from outside: the sizes on the field, the shots each merge fires, the enemy's turn
// counter and the kind of enemy each floor holds. The bot keeps its own copy of each rule (the
// numbers below), never asks the code it checks, and compares frame with frame:
//
// - Balls on the field are of size 1 to 10 (the continue ball 0); the ball in hand and the next
//   ball are 1 to 5. A ball that appears on the field came of two balls one size smaller leaving.
// - A merge of two balls of size v fires v shots; the continue ball's merge fires the other
//   ball's size; a bomb in the pair adds one shot per bomb from every ball of that size or
//   smaller on the field. Nothing else fires a shot.
// - The enemy's counter starts at its turns between actions (5 to 9 for a monster, one fewer for
//   a mid boss, two fewer for a big boss), drops by exactly one at each turn's end, and only a
//   turn that finds it at 1 lets the enemy act and refills it.
// - Every 10th floor holds a big boss, every other 5th a mid boss, each with its own magic
//   circle; the starting HP is the floor's base (50 + floor / 6) times 1 to 2, doubled for a mid
//   boss and tripled for a big one.

#include <cstdint>
#include <string>
#include <vector>

class SelfPlayRules
{
public:
  /// Checks the frame just played against the last; returns the breach found, empty when none.
  /// Needs the game's managers and the object pool.
  std::string Check();

private:
  struct Ball
  {
    int id = 0;
    int value = 0;
    int type = 0;
    bool over = false; // locked by resting above the dead line (as opposed to by the enemy)
  };
  struct Frame
  {
    std::vector<Ball> field;
    Ball hand; // id 0: no ball in hand
    int next = 0;
    int64_t shots = 0;      // shots fired since the pool was made
    int64_t enemy_logs = 0; // the enemy's log lines
    int64_t barrages = 0;   // locked balls burst
    int merges = 0;
    int floor = 0;
    int rest = 0;
    int max_count = 0;
    int enemy_max_hp = 0;
    bool dead = false;
    bool mid_circle = false;
    bool big_circle = false;
    int game_type = 0; // 0 title, 1 play, 2 game over, 3 result
  };

  static Frame Read();
  std::string CheckSizes(const Frame& now) const;
  std::string CheckShots(const Frame& now) const;
  std::string CheckCounter(const Frame& now);
  static std::string CheckEnemyKind(const Frame& now);

  Frame m_last;
  bool m_has_last = false;
  int m_last_dropped_type = 0; // the kind of the ball last let go
};
