#pragma once

#include "ConnectionPool.h"

#include <cstdint>
#include <string>
#include <vector>

/// One row of a board as the API hands it out.
struct BoardEntry
{
  int64_t position = 0;
  std::string player_id;
  std::string name;
  int64_t value = 0;
  int64_t replay_id = 0; ///< a kept replay proves this value (0: none)
  bool waiting = false;  ///< the asking player's own value whose replay is not yet played
};

/// The boards: each player's highest value per board, in board order, with a player's position
/// found without walking the board.
///
/// Every entry has one order key: the value inverted in the high 31 bits and the board's post
/// counter in the low 32 bits, so that a smaller key is a better place (higher value, then the
/// earlier time the value was reached). Beside the entries a radix tree of counts is kept: at
/// each of seven levels, how many visible entries share each prefix of the key, eight bits at a
/// time. A position is then the sum of fewer than 2,000 counts, however large the board.
/// Every call runs inside the caller's write or read transaction.
class BoardIndex
{
public:
  /// Keeps `value` when it beats the player's entry; returns the value the board keeps.
  /// `hidden` entries (flagged accounts) are stored but counted nowhere.
  static int64_t Post(Transaction& tx, const std::string& board, const std::string& player_id, int64_t value,
                      int64_t now_ms, bool hidden);
  /// Entries from position `start`, at most `count`, in board order.
  static std::vector<BoardEntry> Page(Transaction& tx, const std::string& board, int64_t start, int64_t count);
  /// The player's own entry first, then up to `count` - 1 entries after it; empty when the player
  /// has no visible entry.
  static std::vector<BoardEntry> Around(Transaction& tx, const std::string& board, const std::string& player_id,
                                        int64_t count);
  /// Removes one entry; false when there was none.
  static bool Remove(Transaction& tx, const std::string& board, const std::string& player_id);
  /// Removes the player's entries from every board; returns how many.
  static int64_t RemoveAll(Transaction& tx, const std::string& player_id);
  /// Hides or shows all of the player's entries (the operators' flag).
  static void SetHidden(Transaction& tx, const std::string& player_id, bool hidden);
  /// Visible entries whose value is at least `value`: the place a new post of it would take.
  static int64_t CountAtLeast(Transaction& tx, const std::string& board, int64_t value)
  {
    return Position(tx, board, OrderKey(value, 0xFFFFFFFFLL));
  }
  /// The number of visible entries of every board that has any, by board name.
  static std::vector<std::pair<std::string, int64_t>> Sizes(Transaction& tx);

  /// The order key of a value reached as the board's `seq`-th post.
  static int64_t OrderKey(int64_t value, int64_t seq);
  /// The cells of the count tree that hold `key`: (level, prefix) pairs, top level first.
  /// The rows of rank_counts for a board are the numbers of visible keys in each cell.
  static std::vector<std::pair<int, int64_t>> CountCells(int64_t key);

private:
  static int64_t Position(Transaction& tx, const std::string& board, int64_t key);
  /// Adds `delta` (+1 or -1) for `key` at every level of the count tree.
  static void Count(Transaction& tx, const std::string& board, const std::vector<std::pair<int64_t, int>>& keys);
  static void LockBoard(Transaction& tx, const std::string& board);
};
