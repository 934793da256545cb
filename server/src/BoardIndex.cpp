/*
 * Keeps the ranking boards in SQL: each entry row carries an order key, and rank_counts holds how
 * many visible keys share each prefix of it. Post, Remove and SetHidden take the board's counter
 * row before they change an entry, then hand the key changes to Count in the same transaction; a
 * writer that skipped Count would leave positions wrong. Position sums counts to turn a key into a
 * position, and Page walks the same counts down from a position to a key. Positions start at 0.
 */
#include "BoardIndex.h"

#include <iterator>
#include <map>

namespace {
// With values from 0 up to this, the inverted value fits in 31 bits, so a key stays non-negative
// and a plain signed comparison in SQL gives board order.
constexpr int64_t VALUE_MAX = 2147483647;
// Top level first, as Page walks them. The last shift is 8, so one lowest cell spans 256
// neighbouring keys, which Position and Page read from entries directly.
constexpr int SHIFTS[] = {56, 48, 40, 32, 24, 16, 8};

const char* const ENTRY_COLUMNS = "SELECT e.player_id, COALESCE(p.name, ''), e.value FROM entries e "
                                  "LEFT JOIN players p ON p.player_id = e.player_id ";

std::vector<BoardEntry> Rows(const SqlResult& r, int64_t first_position)
{
  std::vector<BoardEntry> out;
  out.reserve(r.rows.size());
  for (size_t i = 0; i < r.rows.size(); ++i) {
    out.push_back(BoardEntry{first_position + static_cast<int64_t>(i), r.rows[i][0], r.rows[i][1], r.Int(i, 2)});
  }
  return out;
}
} // namespace

// Value 2147483647 at seq 5 gives key 5; value 2147483646 at seq 1 gives 4294967297, a worse place
// although its seq is lower. The mask keeps seq out of the value bits.
int64_t BoardIndex::OrderKey(int64_t value, int64_t seq)
{
  return ((VALUE_MAX - value) << 32) | (seq & 0xFFFFFFFFLL);
}

std::vector<std::pair<int, int64_t>> BoardIndex::CountCells(int64_t key)
{
  std::vector<std::pair<int, int64_t>> cells;
  cells.reserve(std::size(SHIFTS));
  for (int shift : SHIFTS) {
    cells.emplace_back(shift, key >> shift);
  }
  return cells;
}

void BoardIndex::LockBoard(Transaction& tx, const std::string& board)
{
  // Every change of a board's counts takes its counter row first, so that two servers on one
  // PostgreSQL change a board's counts one after the other.
  tx.Execute(
      "INSERT INTO board_seq (board, next) VALUES (?, 1) ON CONFLICT (board) DO UPDATE SET next = board_seq.next",
      {board});
}

void BoardIndex::Count(Transaction& tx, const std::string& board, const std::vector<std::pair<int64_t, int>>& keys)
{
  // Changes to one cell are summed first, because PostgreSQL refuses an upsert that hits the same
  // row twice. When a better value replaces an old one, the upper cells both keys share sum to 0
  // and are skipped.
  std::map<std::pair<int, int64_t>, int64_t> deltas;
  for (const auto& [key, delta] : keys) {
    for (const auto& cell : CountCells(key)) {
      deltas[cell] += delta;
    }
  }
  std::string sql = "INSERT INTO rank_counts (board, level, prefix, n) VALUES ";
  std::vector<SqlValue> params;
  for (const auto& [at, delta] : deltas) {
    if (delta == 0) {
      continue;
    }
    sql += params.empty() ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
    params.insert(params.end(), {board, static_cast<int64_t>(at.first), at.second, delta});
  }
  if (params.empty()) {
    return;
  }
  sql += " ON CONFLICT (board, level, prefix) DO UPDATE SET n = rank_counts.n + excluded.n";
  tx.Execute(sql, params);
}

int64_t BoardIndex::Post(Transaction& tx, const std::string& board, const std::string& player_id, int64_t value,
                         int64_t now_ms, bool hidden)
{
  const char* const READ_OLD = "SELECT value, ord, hidden FROM entries WHERE board = ? AND player_id = ?";
  SqlResult old = tx.Execute(READ_OLD, {board, player_id});
  // A post that does not beat the kept value changes nothing and takes no lock.
  if (!old.rows.empty() && old.Int(0, 0) >= value) {
    return old.Int(0, 0);
  }
  // Draws the next post number, 1 on a new board, and by writing the row holds the board until the
  // transaction ends. LockBoard writes an existing number back unchanged, so removals use none up.
  const int64_t seq = tx.Execute("INSERT INTO board_seq (board, next) VALUES (?, 1) ON CONFLICT (board) "
                                 "DO UPDATE SET next = board_seq.next + 1 RETURNING next",
                                 {board})
                          .Int();
  // Read again under the board's lock: another post of this player may have come first.
  old = tx.Execute(READ_OLD, {board, player_id});
  // An equal value returns here too, so the earlier entry keeps its better key. The number drawn
  // above then stays unused, which leaves a gap but does not change the order.
  if (!old.rows.empty() && old.Int(0, 0) >= value) {
    return old.Int(0, 0);
  }
  const int64_t key = OrderKey(value, seq);
  std::vector<std::pair<int64_t, int>> changes;
  // A hidden old entry was not counted, so subtracting it would push the counts too low.
  if (!old.rows.empty() && old.Int(0, 2) == 0) {
    changes.emplace_back(old.Int(0, 1), -1);
  }
  if (!hidden) {
    changes.emplace_back(key, +1);
  }
  tx.Execute("INSERT INTO entries (board, player_id, value, ord, reached_at, hidden) VALUES (?, ?, ?, ?, ?, ?) "
             "ON CONFLICT (board, player_id) DO UPDATE SET value = excluded.value, ord = excluded.ord, "
             "reached_at = excluded.reached_at, hidden = excluded.hidden",
             {board, player_id, value, key, now_ms, static_cast<int64_t>(hidden ? 1 : 0)});
  Count(tx, board, changes);
  return value;
}

int64_t BoardIndex::Position(Transaction& tx, const std::string& board, int64_t key)
{
  // At each level: the counts of the smaller siblings of the key's prefix under the same parent.
  std::string sql = "SELECT COALESCE(SUM(n), 0) FROM (";
  std::vector<SqlValue> params;
  bool first = true;
  for (int shift : SHIFTS) {
    const int64_t prefix = key >> shift;
    // Clears the low eight bits to get the first sibling. For key 0x010203, level 8 sums cells
    // 0x0100 and 0x0101, level 16 sums cell 0x00, the levels above sum nothing, and the entries
    // query counts keys 0x010200 to 0x010202.
    const int64_t siblings_from = (prefix >> 8) << 8;
    if (!first) {
      sql += " UNION ALL ";
    }
    first = false;
    sql += "SELECT n FROM rank_counts WHERE board = ? AND level = ? AND prefix >= ? AND prefix < ?";
    params.insert(params.end(), {board, static_cast<int64_t>(shift), siblings_from, prefix});
  }
  sql += ") AS levels";
  int64_t position = tx.Execute(sql, params).Int();
  // The last eight bits: the few entries themselves.
  position += tx.Execute("SELECT COUNT(*) FROM entries WHERE board = ? AND hidden = 0 AND ord >= ? AND ord < ?",
                         {board, (key >> 8) << 8, key})
                  .Int();
  return position;
}

std::vector<BoardEntry> BoardIndex::Page(Transaction& tx, const std::string& board, int64_t start, int64_t count)
{
  int64_t from_key = 0;
  int64_t skip = start;
  if (start > 0) {
    // Walk down the count tree to the prefix that holds the start position.
    int64_t prefix = 0;
    for (int shift : SHIFTS) {
      const SqlResult level =
          tx.Execute("SELECT prefix, n FROM rank_counts WHERE board = ? AND level = ? AND prefix >= ? AND prefix < ? "
                     "AND n > 0 ORDER BY prefix",
                     {board, static_cast<int64_t>(shift), prefix << 8, (prefix + 1) << 8});
      bool found = false;
      for (size_t i = 0; i < level.rows.size(); ++i) {
        const int64_t n = level.Int(i, 1);
        // With cells of 3 and 4 entries and start 5, the first cell is passed over and leaves skip
        // 2, which falls in the second. Start 7 would run out of cells and give an empty page.
        if (skip < n) {
          prefix = level.Int(i, 0);
          found = true;
          break;
        }
        skip -= n;
      }
      if (!found) {
        return {};
      }
    }
    // What is left of skip counts visible entries from the first key of this lowest cell, so
    // OFFSET steps over at most 255 rows.
    from_key = prefix << 8;
  }
  const SqlResult r = tx.Execute(
      std::string(ENTRY_COLUMNS) + "WHERE e.board = ? AND e.hidden = 0 AND e.ord >= ? ORDER BY e.ord LIMIT ? OFFSET ?",
      {board, from_key, count, skip});
  return Rows(r, start);
}

std::vector<BoardEntry> BoardIndex::Around(Transaction& tx, const std::string& board, const std::string& player_id,
                                           int64_t count)
{
  const SqlResult own =
      tx.Execute("SELECT ord FROM entries WHERE board = ? AND player_id = ? AND hidden = 0", {board, player_id});
  if (own.rows.empty()) {
    return {};
  }
  const int64_t key = own.Int();
  const int64_t position = Position(tx, board, key);
  const SqlResult r = tx.Execute(std::string(ENTRY_COLUMNS) +
                                     "WHERE e.board = ? AND e.hidden = 0 AND e.ord >= ? ORDER BY e.ord LIMIT ?",
                                 {board, key, count});
  return Rows(r, position);
}

bool BoardIndex::Remove(Transaction& tx, const std::string& board, const std::string& player_id)
{
  LockBoard(tx, board);
  const SqlResult old =
      tx.Execute("DELETE FROM entries WHERE board = ? AND player_id = ? RETURNING ord, hidden", {board, player_id});
  if (old.rows.empty()) {
    return false;
  }
  if (old.Int(0, 1) == 0) {
    Count(tx, board, {{old.Int(0, 0), -1}});
  }
  return true;
}

int64_t BoardIndex::RemoveAll(Transaction& tx, const std::string& player_id)
{
  // Remove locks one board after another. The name order, the same as in SetHidden, keeps two such
  // transactions from each waiting for a board the other holds.
  const SqlResult boards = tx.Execute("SELECT board FROM entries WHERE player_id = ? ORDER BY board", {player_id});
  int64_t removed = 0;
  for (const auto& row : boards.rows) {
    removed += Remove(tx, row[0], player_id) ? 1 : 0;
  }
  return removed;
}

void BoardIndex::SetHidden(Transaction& tx, const std::string& player_id, bool hidden)
{
  // Picks just the entries whose state differs, so calling again with the same flag finds no rows.
  // The order key is left alone, so an entry shown again returns to its place by value and time.
  const SqlResult rows = tx.Execute("SELECT board, ord FROM entries WHERE player_id = ? AND hidden = ? ORDER BY board",
                                    {player_id, static_cast<int64_t>(hidden ? 0 : 1)});
  for (size_t i = 0; i < rows.rows.size(); ++i) {
    const std::string& board = rows.rows[i][0];
    LockBoard(tx, board);
    tx.Execute("UPDATE entries SET hidden = ? WHERE board = ? AND player_id = ?",
               {static_cast<int64_t>(hidden ? 1 : 0), board, player_id});
    Count(tx, board, {{rows.Int(i, 1), hidden ? -1 : +1}});
  }
}

// Hidden entries are in no cell, so a board with nothing else is left out. Names come in
// descending order.
std::vector<std::pair<std::string, int64_t>> BoardIndex::Sizes(Transaction& tx)
{
  // The top level of the count tree sums a whole board in at most 128 rows.
  const SqlResult r = tx.Execute("SELECT board, SUM(n) FROM rank_counts WHERE level = ? GROUP BY board "
                                 "HAVING SUM(n) > 0 ORDER BY board DESC",
                                 {static_cast<int64_t>(SHIFTS[0])});
  std::vector<std::pair<std::string, int64_t>> out;
  for (size_t i = 0; i < r.rows.size(); ++i) {
    out.emplace_back(r.rows[i][0], r.Int(i, 1));
  }
  return out;
}
