#pragma once
// One fetched row of an online board, as the ranking window lists it.

#include <cstdint>
#include <string>
#include <utility>

class RankingData
{
public:
  RankingData(int rank_, std::string name_, int floor_, std::string userid_, int64_t replay_ = 0, bool waiting_ = false)
      : rank(rank_), name(std::move(name_)), floor(floor_), userid(std::move(userid_)), replay(replay_),
        waiting(waiting_)
  {
  }

  int rank = 0;         // the row's place, 1 for the highest floor; equal floors share a place
  std::string name;     // the player's display name on the backend (may be empty)
  int floor = 0;        // the floor on this board
  std::string userid;   // the backend's player identifier of that player
  int64_t replay = 0;   // the server's id of the run's verified replay, to watch; 0 when none is kept
  bool waiting = false; // the player's own floor, still being checked (no one else sees it yet)
};
