/*
 * Runs a queue of posts held in SQL tables: AddPost files a post as waiting or refused, Take
 * leases it to a verifier, Renew and Release work on that lease, and Decide settles it. A verdict
 * changes the post, the board (through BoardIndex) and the proofs row in one transaction.
 * SweepReplays later marks and drops replay bytes that neither a waiting post nor a top entry
 * needs. Work of several statements runs in a Transaction, single statements on a connection
 * borrowed from the pool. The constructor creates the tables used here except entries, players and
 * player_data, which have to come from elsewhere.
 */
#include "ProofStore.h"

#include "ReplayCheck.h"
#include "SecretTools.h"

#include <set>

namespace {
using eMode = Transaction::eMode;

bool IsPostgres(ConnectionPool& pool)
{
  return pool.Dialect() == SqlConnection::eDialect::TYPE_POSTGRES;
}

// ReadPosts picks these columns by position, so a column added or moved here must change there
// too. The query must name its tables p, pl and r. COALESCE covers the LEFT JOINs: a post whose
// replay was dropped shows replay id 0 and size 0, not NULL.
const char* const POST_COLUMNS = "p.post_id, p.board, p.player_id, COALESCE(pl.name, ''), p.value, p.status, p.reason, "
                                 "p.floor, p.attempts, COALESCE(r.replay_id, 0), COALESCE(r.size, 0), p.verify_ms, "
                                 "p.created_at, p.decided_at";

std::vector<ProofStore::PostInfo> ReadPosts(const SqlResult& r)
{
  std::vector<ProofStore::PostInfo> out;
  for (size_t i = 0; i < r.rows.size(); ++i) {
    ProofStore::PostInfo p;
    p.post_id = r.Int(i, 0);
    p.board = r.rows[i][1];
    p.player_id = r.rows[i][2];
    p.name = r.rows[i][3];
    p.value = r.Int(i, 4);
    p.status = r.rows[i][5];
    p.reason = r.rows[i][6];
    p.floor = r.Int(i, 7);
    p.attempts = r.Int(i, 8);
    p.replay_id = r.Int(i, 9);
    p.replay_bytes = r.Int(i, 10);
    p.verify_ms = r.Int(i, 11);
    p.created_ms = r.Int(i, 12);
    p.decided_ms = r.Int(i, 13);
    out.push_back(p);
  }
  return out;
}
} // namespace

ProofStore::ProofStore(ConnectionPool& pool_) : pool(pool_)
{
  // Both forms let the database hand out the id, which is why the inserts below leave it out and
  // read it back with RETURNING.
  const std::string id = IsPostgres(pool) ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY";
  const std::string schema[] = {
      // The bytes as base64: PostgreSQL's text holds no NUL, and the same column serves both.
      "CREATE TABLE IF NOT EXISTS replays (replay_id " + id +
          ", digest TEXT NOT NULL UNIQUE, player_id TEXT NOT NULL, data TEXT NOT NULL, size BIGINT NOT NULL, "
          "created_at BIGINT NOT NULL, out_since BIGINT NOT NULL DEFAULT 0)",
      "CREATE TABLE IF NOT EXISTS posts (post_id " + id +
          ", board TEXT NOT NULL, player_id TEXT NOT NULL, value BIGINT NOT NULL, status TEXT NOT NULL, "
          "reason TEXT NOT NULL DEFAULT '', replay_id BIGINT NOT NULL, build TEXT NOT NULL, created_at BIGINT NOT "
          "NULL, "
          "decided_at BIGINT NOT NULL DEFAULT 0, lease_owner TEXT NOT NULL DEFAULT '', "
          "lease_until BIGINT NOT NULL DEFAULT 0, attempts BIGINT NOT NULL DEFAULT 0, floor BIGINT NOT NULL DEFAULT "
          "-1, "
          "verify_ms BIGINT NOT NULL DEFAULT 0)",
      "CREATE INDEX IF NOT EXISTS posts_queue ON posts (status, post_id)",
      "CREATE INDEX IF NOT EXISTS posts_player ON posts (player_id, board, status)",
      "CREATE INDEX IF NOT EXISTS posts_replay ON posts (replay_id)",
      "CREATE TABLE IF NOT EXISTS proofs (board TEXT NOT NULL, player_id TEXT NOT NULL, value BIGINT NOT NULL, "
      "replay_id BIGINT NOT NULL, PRIMARY KEY (board, player_id))",
      "CREATE INDEX IF NOT EXISTS proofs_replay ON proofs (replay_id)",
  };
  Transaction tx(pool, eMode::TYPE_WRITE);
  if (IsPostgres(pool)) {
    // On PostgreSQL, CREATE ... IF NOT EXISTS can still fail when two sessions create the same
    // table at once. This lock makes servers that start together take turns, and it is released
    // when the transaction ends.
    tx.Execute("SELECT pg_advisory_xact_lock(878702)");
  }
  for (const std::string& statement : schema) {
    tx.Execute(statement);
  }
  tx.Commit();
}

bool ProofStore::NeedsProof(const std::string& board, const std::string& player_id, int64_t value)
{
  Transaction tx(pool, eMode::TYPE_READ);
  const SqlResult own = tx.Execute("SELECT value FROM entries WHERE board = ? AND player_id = ?", {board, player_id});
  // An equal value is no improvement, so it needs no proof.
  if (!own.rows.empty() && own.Int() >= value) {
    return false;
  }
  // Ties count against the newcomer: with 99 entries at or above the value it would take place 100
  // and needs a proof, with 100 such entries it does not.
  return BoardIndex::CountAtLeast(tx, board, value) < TOP;
}

// Refused posts are left out, so a refused value may be posted again. A waiting post of 500 also
// covers a later 400.
bool ProofStore::HasPost(const std::string& board, const std::string& player_id, int64_t value)
{
  auto lease = pool.Acquire();
  return !lease
              ->Execute("SELECT 1 FROM posts WHERE player_id = ? AND board = ? AND status IN ('waiting', 'verified') "
                        "AND value >= ? LIMIT 1",
                        {player_id, board, value})
              .rows.empty();
}

// Posts of every status count, refused ones included. The bound is exclusive: a post made exactly
// at `since_ms` is not counted.
int64_t ProofStore::CountPosts(const std::string& player_id, int64_t since_ms)
{
  auto lease = pool.Acquire();
  return lease->Execute("SELECT COUNT(*) FROM posts WHERE player_id = ? AND created_at > ?", {player_id, since_ms})
      .Int();
}

int64_t ProofStore::AddPost(const NewPost& post, int64_t now_ms)
{
  // The digest of the content identifies the file. Posting the same bytes again reuses the row,
  // which keeps the player id of whoever posted them first; ShownReplay judges ownership by that
  // id.
  const std::string digest = SecretTools::Hash(post.replay);
  Transaction tx(pool, eMode::TYPE_WRITE);
  SqlResult found = tx.Execute("SELECT replay_id FROM replays WHERE digest = ?", {digest});
  if (found.rows.empty()) {
    // RETURNING gives a result of the same shape as the SELECT above, so `found.Int()` is the
    // replay id on both paths.
    found = tx.Execute(
        "INSERT INTO replays (digest, player_id, data, size, created_at) VALUES (?, ?, ?, ?, ?) "
        "RETURNING replay_id",
        {digest, post.player_id, ReplayCheck::Base64(post.replay), static_cast<int64_t>(post.replay.size()), now_ms});
  } else {
    // A sweep may have marked this replay already. Clearing the mark restarts its retention, so
    // the new post does not inherit an old deadline.
    tx.Execute("UPDATE replays SET out_since = 0 WHERE replay_id = ?", {found.Int()});
  }
  // A refused post is decided the moment it is stored, so it gets `decided_at` now and never
  // matches the queue's 'waiting' condition. A waiting one keeps 0 there.
  const bool refused = !post.refusal.empty();
  const SqlResult id = tx.Execute(
      "INSERT INTO posts (board, player_id, value, status, reason, replay_id, build, created_at, decided_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING post_id",
      {post.board, post.player_id, post.value, std::string(refused ? "refused" : "waiting"), post.refusal, found.Int(),
       post.build, now_ms, refused ? now_ms : int64_t{0}});
  tx.Commit();
  return id.Int();
}

std::optional<ProofStore::Job> ProofStore::Take(const std::string& owner, int64_t now_ms, int64_t until_ms)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  // A new or released post has `lease_until` 0 and is free at once; an expired lease frees its
  // post without any cleanup job. A lease until 1000 can be taken over from 1001 on. SKIP LOCKED
  // lets a second PostgreSQL verifier move on to the next post instead of waiting for a row that
  // is just being taken.
  const std::string pick = std::string("SELECT post_id FROM posts WHERE status = 'waiting' AND lease_until < ? "
                                       "ORDER BY post_id LIMIT 1") +
                           (IsPostgres(pool) ? " FOR UPDATE SKIP LOCKED" : "");
  // Picking and leasing are one statement, so two verifiers cannot both get the post. The
  // placeholder inside `pick` comes after the two of SET, hence `now_ms` last in the list.
  const SqlResult taken =
      tx.Execute("UPDATE posts SET lease_owner = ?, lease_until = ?, attempts = attempts + 1 WHERE post_id = (" + pick +
                     ") RETURNING post_id, board, player_id, value, attempts, replay_id",
                 {owner, until_ms, now_ms});
  if (taken.rows.empty()) {
    return std::nullopt;
  }
  Job job;
  job.post_id = taken.Int(0, 0);
  job.board = taken.rows[0][1];
  job.player_id = taken.rows[0][2];
  job.value = taken.Int(0, 3);
  job.attempts = taken.Int(0, 4);
  const SqlResult data = tx.Execute("SELECT data FROM replays WHERE replay_id = ?", {taken.Int(0, 5)});
  // The lease is committed before the replay is decoded, which keeps the write transaction short.
  tx.Commit();
  // When the replay is missing or does not decode, the job is still returned, leased and counted
  // as an attempt, with an empty `replay`. The caller has to settle or release it.
  if (!data.rows.empty()) {
    job.replay = ReplayCheck::FromBase64(data.rows[0][0]).value_or(std::string());
  }
  return job;
}

// Only owner and status are compared, not the time: a lease that ran out can still be renewed as
// long as nobody else has taken the post.
bool ProofStore::Renew(int64_t post_id, const std::string& owner, int64_t until_ms)
{
  auto lease = pool.Acquire();
  return lease
             ->Execute("UPDATE posts SET lease_until = ? WHERE post_id = ? AND lease_owner = ? AND status = 'waiting'",
                       {until_ms, post_id, owner})
             .changes == 1;
}

// The attempt stays counted. The post keeps its id and therefore its place near the front of the
// queue. If the lease has passed to another owner, no row matches and nothing happens.
void ProofStore::Release(int64_t post_id, const std::string& owner)
{
  auto lease = pool.Acquire();
  lease->Execute("UPDATE posts SET lease_owner = '', lease_until = 0 WHERE post_id = ? AND lease_owner = ? AND "
                 "status = 'waiting'",
                 {post_id, owner});
}

bool ProofStore::Decide(int64_t post_id, const std::string& owner, bool verified, const std::string& reason,
                        int64_t floor, int64_t verify_ms, int64_t now_ms)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  // The conditions in this UPDATE are the check itself: once the status has left 'waiting' or
  // another owner holds the lease, no row matches, so a late or repeated verdict cannot touch the
  // board. RETURNING supplies the post's data without a second read.
  const SqlResult decided =
      tx.Execute("UPDATE posts SET status = ?, reason = ?, floor = ?, verify_ms = ?, decided_at = ?, lease_owner = '', "
                 "lease_until = 0 WHERE post_id = ? AND lease_owner = ? AND status = 'waiting' "
                 "RETURNING board, player_id, value, replay_id, created_at",
                 {std::string(verified ? "verified" : "refused"), reason, floor, verify_ms, now_ms, post_id, owner});
  if (decided.rows.empty()) {
    return false;
  }
  const std::string board = decided.rows[0][0];
  const std::string player = decided.rows[0][1];
  const int64_t value = decided.Int(0, 2);
  const int64_t replay_id = decided.Int(0, 3);
  // A verified post may enter the board and become its proof. A refused one removes the entry only
  // if the proofs row names this same replay and value; a refusal of some other replay deletes no
  // row and leaves the board alone.
  if (verified) {
    const bool cheat = !tx.Execute("SELECT 1 FROM player_data WHERE player_id = ? AND data_key = 'cheat' AND "
                                   "value = '1'",
                                   {player})
                            .rows.empty();
    // The post's creation time is passed on, not the time of the verdict, so a wait in the queue
    // does not change the time the board receives.
    const int64_t kept = BoardIndex::Post(tx, board, player, value, decided.Int(0, 4), cheat);
    // Post returns the value that stands afterwards. If that is 900 for a post of 700, the
    // existing proof must stay, as the new replay does not prove 900.
    if (kept == value) {
      // The key is board and player, so a better proof replaces the earlier row.
      tx.Execute("INSERT INTO proofs (board, player_id, value, replay_id) VALUES (?, ?, ?, ?) "
                 "ON CONFLICT (board, player_id) DO UPDATE SET value = excluded.value, replay_id = excluded.replay_id",
                 {board, player, value, replay_id});
    }
  } else if (tx.Execute("DELETE FROM proofs WHERE board = ? AND player_id = ? AND replay_id = ? AND value = ?",
                        {board, player, replay_id, value})
                 .changes > 0) {
    // Played again and refused this time: the entry it proved leaves the board.
    BoardIndex::Remove(tx, board, player);
  }
  // Verdict, board entry and proof become visible together; separate commits could leave a
  // verified post without its entry.
  tx.Commit();
  return true;
}

// A post whose replay was dropped cannot be played again, which the subquery rules out. Attempts
// restart at 0, while the board entry and its proof stay until the next verdict.
bool ProofStore::Requeue(int64_t post_id)
{
  auto lease = pool.Acquire();
  return lease
             ->Execute("UPDATE posts SET status = 'waiting', reason = '', lease_owner = '', lease_until = 0, "
                       "attempts = 0 WHERE post_id = ? AND status <> 'waiting' AND replay_id IN "
                       "(SELECT replay_id FROM replays)",
                       {post_id})
             .changes == 1;
}

std::vector<ProofStore::PostInfo> ProofStore::List(const std::string& status, int64_t start, int64_t count)
{
  auto lease = pool.Acquire();
  // LEFT JOINs keep posts whose player row or replay is gone; inner joins would hide them from the
  // list.
  const std::string from = std::string(" FROM posts p LEFT JOIN players pl ON pl.player_id = p.player_id "
                                       "LEFT JOIN replays r ON r.replay_id = p.replay_id ");
  if (status.empty()) {
    return ReadPosts(lease->Execute(
        std::string("SELECT ") + POST_COLUMNS + from + "ORDER BY p.post_id DESC LIMIT ? OFFSET ?", {count, start}));
  }
  return ReadPosts(lease->Execute(std::string("SELECT ") + POST_COLUMNS + from +
                                      "WHERE p.status = ? ORDER BY p.post_id DESC LIMIT ? OFFSET ?",
                                  {status, count, start}));
}

// The rows are filled by ReadPosts and carry the refusal reason too, so a caller answering a
// player has to leave it out.
std::vector<ProofStore::PostInfo> ProofStore::PlayerPosts(const std::string& player_id, int64_t count)
{
  auto lease = pool.Acquire();
  return ReadPosts(lease->Execute(std::string("SELECT ") + POST_COLUMNS +
                                      " FROM posts p LEFT JOIN players pl ON pl.player_id = p.player_id "
                                      "LEFT JOIN replays r ON r.replay_id = p.replay_id WHERE p.player_id = ? "
                                      "ORDER BY p.post_id DESC LIMIT ?",
                                  {player_id, count}));
}

// None also when the stored text is not valid base64, so a caller cannot tell that from a dropped
// replay.
std::optional<std::string> ProofStore::Replay(int64_t replay_id)
{
  auto lease = pool.Acquire();
  const SqlResult r = lease->Execute("SELECT data FROM replays WHERE replay_id = ?", {replay_id});
  if (r.rows.empty()) {
    return std::nullopt;
  }
  return ReplayCheck::FromBase64(r.rows[0][0]);
}

std::optional<std::string> ProofStore::ShownReplay(int64_t replay_id, const std::string& player_id)
{
  auto lease = pool.Acquire();
  // A proof on any board is enough to show the replay. The id is bound twice because it appears in
  // both the outer query and the subquery.
  const SqlResult r = lease->Execute("SELECT data FROM replays WHERE replay_id = ? AND (player_id = ? OR replay_id IN "
                                     "(SELECT replay_id FROM proofs WHERE replay_id = ?))",
                                     {replay_id, player_id, replay_id});
  if (r.rows.empty()) {
    return std::nullopt;
  }
  return ReplayCheck::FromBase64(r.rows[0][0]);
}

std::optional<int64_t> ProofStore::OwnWaiting(const std::string& board, const std::string& player_id)
{
  Transaction tx(pool, eMode::TYPE_READ);
  const SqlResult w = tx.Execute(
      "SELECT MAX(value) FROM posts WHERE player_id = ? AND board = ? AND status = 'waiting'", {player_id, board});
  // MAX over no rows still yields one row, holding NULL, so the empty text has to be tested
  // besides the row count.
  if (w.rows.empty() || w.rows[0][0].empty()) {
    return std::nullopt;
  }
  const SqlResult own = tx.Execute("SELECT value FROM entries WHERE board = ? AND player_id = ?", {board, player_id});
  // A waiting value that only equals the entry would change nothing and is not reported.
  if (!own.rows.empty() && own.Int() >= w.Int()) {
    return std::nullopt;
  }
  return w.Int();
}

int64_t ProofStore::CountAtLeast(const std::string& board, int64_t value)
{
  Transaction tx(pool, eMode::TYPE_READ);
  return BoardIndex::CountAtLeast(tx, board, value);
}

std::map<std::string, int64_t> ProofStore::ProvenReplays(const std::string& board,
                                                         const std::vector<BoardEntry>& entries)
{
  std::map<std::string, int64_t> out;
  // Without entries the list below would become `IN ()`, which PostgreSQL rejects.
  if (entries.empty()) {
    return out;
  }
  std::string sql = "SELECT pr.player_id, pr.value, pr.replay_id FROM proofs pr JOIN replays r ON r.replay_id = "
                    "pr.replay_id WHERE pr.board = ? AND pr.player_id IN (";
  std::vector<SqlValue> params{board};
  // One placeholder per entry, so three entries give `?, ?, ?`. The board is already the first
  // parameter, matching its place before the list.
  for (size_t i = 0; i < entries.size(); ++i) {
    sql += i == 0 ? "?" : ", ?";
    params.emplace_back(entries[i].player_id);
  }
  sql += ")";
  auto lease = pool.Acquire();
  const SqlResult r = lease->Execute(sql, params);
  std::map<std::string, int64_t> values;
  for (const BoardEntry& e : entries) {
    values[e.player_id] = e.value;
  }
  for (size_t i = 0; i < r.rows.size(); ++i) {
    // A proof counts only for the exact value shown: one for 700 says nothing about an entry that
    // now stands at 900.
    if (values[r.rows[i][0]] == r.Int(i, 1)) {
      out[r.rows[i][0]] = r.Int(i, 2);
    }
  }
  return out;
}

int64_t ProofStore::SweepReplays(int64_t now_ms, int64_t retention_ms)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  // Collects the ids that must stay, first from waiting posts, then from proofs of entries in each
  // board's top places. Everything outside this set starts or continues its retention.
  std::set<int64_t> needed;
  const SqlResult waiting = tx.Execute("SELECT DISTINCT replay_id FROM posts WHERE status = 'waiting'");
  for (size_t i = 0; i < waiting.rows.size(); ++i) {
    needed.insert(waiting.Int(i, 0));
  }
  const SqlResult boards = tx.Execute("SELECT DISTINCT board FROM proofs");
  for (const auto& row : boards.rows) {
    const std::vector<BoardEntry> top = BoardIndex::Page(tx, row[0], 0, TOP);
    std::map<std::string, int64_t> values;
    for (const BoardEntry& e : top) {
      values[e.player_id] = e.value;
    }
    const SqlResult proofs = tx.Execute("SELECT player_id, value, replay_id FROM proofs WHERE board = ?", {row[0]});
    for (size_t i = 0; i < proofs.rows.size(); ++i) {
      const auto it = values.find(proofs.rows[i][0]);
      // The player must be in the top page with the very value the proof names; a proof of an
      // older value does not hold its replay.
      if (it != values.end() && it->second == proofs.Int(i, 1)) {
        needed.insert(proofs.Int(i, 2));
      }
    }
  }
  const SqlResult kept = tx.Execute("SELECT replay_id, out_since FROM replays");
  int64_t dropped = 0;
  for (size_t i = 0; i < kept.rows.size(); ++i) {
    const int64_t id = kept.Int(i, 0);
    const int64_t out_since = kept.Int(i, 1);
    // `out_since` 0 means unmarked. A replay needed again loses its mark, and one newly out of use
    // is only marked, so dropping takes at least two sweeps even with a retention of 0. With a
    // retention of 1000 and a mark at 5000, a sweep at 5999 keeps it and one at 6000 drops it.
    if (needed.count(id) != 0) {
      if (out_since != 0) {
        tx.Execute("UPDATE replays SET out_since = 0 WHERE replay_id = ?", {id});
      }
    } else if (out_since == 0) {
      tx.Execute("UPDATE replays SET out_since = ? WHERE replay_id = ?", {now_ms, id});
    } else if (now_ms - out_since >= retention_ms) {
      tx.Execute("DELETE FROM replays WHERE replay_id = ?", {id});
      // The proofs rows go with the replay, so none points at missing bytes. The posts stay as
      // history and list replay id 0.
      tx.Execute("DELETE FROM proofs WHERE replay_id = ?", {id});
      ++dropped;
    }
  }
  tx.Commit();
  return dropped;
}

ProofStore::Sizes ProofStore::Measure()
{
  Transaction tx(pool, eMode::TYPE_READ);
  Sizes s;
  s.posts = tx.Execute("SELECT COUNT(*) FROM posts").Int();
  s.replays = tx.Execute("SELECT COUNT(*) FROM replays").Int();
  // SUM over an empty table is NULL, hence COALESCE. `size` holds the length before base64: a
  // replay of 300 bytes counts as 300, though its text takes 400 characters.
  s.replay_bytes = tx.Execute("SELECT COALESCE(SUM(size), 0) FROM replays").Int();
  return s;
}
