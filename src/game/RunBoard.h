#pragma once
// The online board as the run's end needs it: the floor reached goes to the all-time board
// before the result window opens. ServerManager (online/) fills it and plugs itself in as it
// wakes; offline the post is skipped there, as every post is.

#include "game/RankingType.h"
#include "game/Slot.h"

class RunBoard : public Slot<RunBoard>
{
public:
  /// Posts `floor` to the board of `ranking_type` (ServerManager's SaveHighScore, no callbacks).
  virtual void PostFloor(eRankingType ranking_type, int floor) = 0;

protected:
  ~RunBoard() = default;
};
