#pragma once
// One fetched row of an online board, as the ranking window lists it.

#include <string>
#include <utility>

class RankingData
{
public:
  RankingData(int rank_, std::string name_, int floor_, std::string userid_)
      : rank(rank_), name(std::move(name_)), floor(floor_), userid(std::move(userid_))
  {
  }

  int rank = 0;       // the row's place, 1 for the highest floor; equal floors share a place
  std::string name;   // the player's display name on the backend (may be empty)
  int floor = 0;      // the floor on this board
  std::string userid; // the backend's player identifier of that player
};
