/*
 * Keeps accounts, sessions, player data, transfers and guess counts in SQL that runs on both
 * SQLite and PostgreSQL. Work of several statements runs in one Transaction that takes effect with
 * Commit(), and refusals return before reaching it; single statements mostly use a plain lease
 * from the pool. Methods that check the account's quota call LockAccount() before they measure, so
 * that what they measured still holds when they write. Ranking is left to BoardIndex, which works
 * inside the transaction it is given. Sign-ins and posts are counted by AddEvent() after their own
 * commit, and Summarize() adds those counts up.
 */
#include "GameStore.h"

#include "SecretTools.h"

#include <algorithm>

namespace {
using eMode = Transaction::eMode;

// Run in full at every start, which IF NOT EXISTS makes harmless. For the same reason, editing a
// column here does not change a table that already exists. Times are BIGINT because milliseconds
// since 1970 are far beyond the 2147483647 that PostgreSQL's INTEGER can hold.
const char* const SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS players (player_id TEXT PRIMARY KEY, id_hash TEXT NOT NULL UNIQUE, "
    "name TEXT NOT NULL DEFAULT '', created_at BIGINT NOT NULL, last_login BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS players_name ON players (name)",
    "CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL, "
    "expires_at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions (expires_at)",
    "CREATE TABLE IF NOT EXISTS player_data (player_id TEXT NOT NULL, data_key TEXT NOT NULL, value TEXT NOT NULL, "
    "PRIMARY KEY (player_id, data_key))",
    "CREATE TABLE IF NOT EXISTS entries (board TEXT NOT NULL, player_id TEXT NOT NULL, value BIGINT NOT NULL, "
    "ord BIGINT NOT NULL, reached_at BIGINT NOT NULL, hidden INTEGER NOT NULL, PRIMARY KEY (board, player_id))",
    "CREATE INDEX IF NOT EXISTS entries_order ON entries (board, hidden, ord)",
    "CREATE INDEX IF NOT EXISTS entries_player ON entries (player_id)",
    "CREATE TABLE IF NOT EXISTS board_seq (board TEXT PRIMARY KEY, next BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS rank_counts (board TEXT NOT NULL, level INTEGER NOT NULL, prefix BIGINT NOT NULL, "
    "n BIGINT NOT NULL, PRIMARY KEY (board, level, prefix))",
    "CREATE TABLE IF NOT EXISTS transfers (player_id TEXT NOT NULL, psw_hash TEXT NOT NULL, snapshot TEXT NOT NULL, "
    "used INTEGER NOT NULL, created_at BIGINT NOT NULL, used_at BIGINT NOT NULL, PRIMARY KEY (player_id, psw_hash))",
    "CREATE TABLE IF NOT EXISTS device_secrets (secret_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL, "
    "created_at BIGINT NOT NULL, used_at BIGINT NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS device_secrets_player ON device_secrets (player_id)",
    "CREATE TABLE IF NOT EXISTS guesses (scope TEXT NOT NULL, at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS guesses_scope ON guesses (scope, at)",
    "CREATE TABLE IF NOT EXISTS events (kind TEXT NOT NULL, minute BIGINT NOT NULL, n BIGINT NOT NULL, "
    "PRIMARY KEY (kind, minute))",
};

// The flag is an ordinary player_data row with the key 'cheat'; a missing row or a value other
// than "1" means no. It reads through the caller's transaction, so the caller needs no second
// connection.
bool IsCheat(Transaction& tx, const std::string& player_id)
{
  const SqlResult r =
      tx.Execute("SELECT value FROM player_data WHERE player_id = ? AND data_key = 'cheat'", {player_id});
  return !r.rows.empty() && r.rows[0][0] == "1";
}
} // namespace

// Keeps a reference, so the pool must outlive the store. The tables exist once this returns, and
// the other methods rely on that.
GameStore::GameStore(ConnectionPool& pool_) : pool(pool_)
{
  CreateSchema();
}

void GameStore::CreateSchema()
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  if (pool.Dialect() == SqlConnection::eDialect::TYPE_POSTGRES) {
    // Several servers may start at once against one database.
    tx.Execute("SELECT pg_advisory_xact_lock(878701)");
  }
  for (const char* statement : SCHEMA) {
    tx.Execute(statement);
  }
  // The commit also frees the advisory lock, which belongs to the transaction. A second server
  // starting meanwhile waits until here and then finds the tables made.
  tx.Commit();
}

void GameStore::AddEvent(const char* kind, int64_t now_ms)
{
  // Apart from the request's own transaction, so that the busy minute's row is held only for
  // this one statement.
  Transaction tx(pool, eMode::TYPE_WRITE);
  // One row for each kind and minute: the first event inserts it with 1 and later ones add to it,
  // so the table grows with time and not with traffic. A time of 125000 ms falls in minute 2.
  tx.Execute("INSERT INTO events (kind, minute, n) VALUES (?, ?, 1) ON CONFLICT (kind, minute) "
             "DO UPDATE SET n = events.n + 1",
             {std::string(kind), now_ms / 60000});
  tx.Commit();
}

// Signs a device in by identifier, and by secret where one is given. A new account comes back as
// created, issued and signed_in. An identifier that is taken, when the caller wanted a new one and
// gave no secret, comes back with `found` alone. An unknown identifier, a wrong secret and a
// refused sign-in without a secret all give the same empty result, so the caller cannot tell them
// apart. `issued` means that new_secret_hash was stored and the device should receive that secret.
GameStore::LoginResult GameStore::Login(const std::string& id_hash, const std::string& secret_hash, bool create,
                                        const std::string& new_secret_hash, bool keeps_secret, bool legacy,
                                        const std::string& token_hash, int64_t expires_ms, int64_t now_ms)
{
  LoginResult result;
  {
    Transaction tx(pool, eMode::TYPE_WRITE);
    SqlResult found = tx.Execute("SELECT player_id FROM players WHERE id_hash = ?", {id_hash});
    if (found.rows.empty() && create) {
      // Two first sign-ins under one identifier at once: one creates, the other finds it taken.
      found = tx.Execute("INSERT INTO players (player_id, id_hash, created_at, last_login) VALUES (?, ?, ?, ?) "
                         "ON CONFLICT (id_hash) DO NOTHING RETURNING player_id",
                         {SecretTools::RandomHex(8), id_hash, now_ms, now_ms});
      // RETURNING gives a row only if this call inserted it. No row means that another sign-in
      // took the identifier since the SELECT above.
      result.created = !found.rows.empty();
      if (!result.created) {
        result.found = true;
        return result;
      }
    }
    if (found.rows.empty()) {
      return result;
    }
    const std::string player_id = found.rows[0][0];
    if (result.created) {
      result.issued = true;
    } else if (!secret_hash.empty()) {
      // One statement both checks the secret and marks it used. The player_id in the condition
      // keeps a secret of one account from opening another. The time it writes is also what makes
      // the account count as secured further down.
      if (tx.Execute("UPDATE device_secrets SET used_at = ? WHERE secret_hash = ? AND player_id = ?",
                     {now_ms, secret_hash, player_id})
              .changes == 0) {
        return result;
      }
    } else if (create) {
      // Taken: the caller draws another identifier. Nothing tells it more about the account.
      result.found = true;
      return result;
    } else {
      // Until one of its devices has signed in with a secret, the account may still be played
      // from a build that knows none.
      const bool secured =
          !tx.Execute("SELECT 1 FROM device_secrets WHERE player_id = ? AND used_at > 0", {player_id}).rows.empty();
      // Both are needed to get in without a secret: the caller allows it, and no device of this
      // account has used one yet.
      if (secured || !legacy) {
        return result;
      }
      result.issued = true;
    }
    result.found = true;
    result.signed_in = true;
    result.player_id = player_id;
    if (result.issued) {
      // A used_at of 0 means issued but not yet used. Unless keeps_secret says that the device
      // holds on to it, the secret starts at 0, and the account does not count as secured until a
      // sign-in brings that secret back.
      tx.Execute("INSERT INTO device_secrets (secret_hash, player_id, created_at, used_at) VALUES (?, ?, ?, ?)",
                 {new_secret_hash, player_id, now_ms, keeps_secret ? now_ms : int64_t{0}});
    }
    // An account created just now already has this time from its INSERT.
    if (!result.created) {
      tx.Execute("UPDATE players SET last_login = ? WHERE player_id = ?", {now_ms, player_id});
    }
    // Last of the writes, in the same transaction as the secret: either both exist or neither
    // does, so no device is left with a session but without its stored secret.
    tx.Execute("INSERT INTO sessions (token_hash, player_id, expires_at) VALUES (?, ?, ?)",
               {token_hash, player_id, expires_ms});
    tx.Commit();
  }
  // Only once the transaction has given its connection back: a request never holds two.
  AddEvent("login", now_ms);
  return result;
}

// At most one row can match, since id_hash is unique.
std::optional<std::string> GameStore::PlayerOf(const std::string& id_hash)
{
  auto lease = pool.Acquire();
  const SqlResult r = lease->Execute("SELECT player_id FROM players WHERE id_hash = ?", {id_hash});
  if (r.rows.empty()) {
    return std::nullopt;
  }
  return r.rows[0][0];
}

// Signs a player in on a new device without checking anything, so the caller must already have
// settled who the player is. The secret's used_at is left to the column's default of 0, which
// means not yet used.
void GameStore::StartSession(const std::string& player_id, const std::string& new_secret_hash,
                             const std::string& token_hash, int64_t expires_ms, int64_t now_ms)
{
  {
    Transaction tx(pool, eMode::TYPE_WRITE);
    tx.Execute("INSERT INTO device_secrets (secret_hash, player_id, created_at) VALUES (?, ?, ?)",
               {new_secret_hash, player_id, now_ms});
    tx.Execute("UPDATE players SET last_login = ? WHERE player_id = ?", {now_ms, player_id});
    tx.Execute("INSERT INTO sessions (token_hash, player_id, expires_at) VALUES (?, ?, ?)",
               {token_hash, player_id, expires_ms});
    tx.Commit();
  }
  AddEvent("login", now_ms);
}

// Has no result to look at: that the query returned is the answer.
void GameStore::Ping()
{
  auto lease = pool.Acquire();
  lease->Execute("SELECT 1");
}

// Expiry is tested in the query itself, so a session ends on time even though Sweep() removes its
// row later. At the exact millisecond of expires_at it has already ended, which matches the <= in
// Sweep().
std::optional<std::string> GameStore::SessionPlayer(const std::string& token_hash, int64_t now_ms)
{
  auto lease = pool.Acquire();
  const SqlResult r =
      lease->Execute("SELECT player_id FROM sessions WHERE token_hash = ? AND expires_at > ?", {token_hash, now_ms});
  if (r.rows.empty()) {
    return std::nullopt;
  }
  return r.rows[0][0];
}

void GameStore::Sweep(int64_t now_ms, int64_t guess_window_ms)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  tx.Execute("DELETE FROM sessions WHERE expires_at <= ?", {now_ms});
  // Drops exactly what CountGuesses() would no longer count for the same window, as that looks at
  // times strictly after its start.
  tx.Execute("DELETE FROM guesses WHERE at <= ?", {now_ms - guess_window_ms});
  // Keeps the counts of the last 24 hours, 1440 minutes; Summarize() needs the last 60 of them.
  tx.Execute("DELETE FROM events WHERE minute < ?", {now_ms / 60000 - 24 * 60});
  tx.Commit();
}

// Returns a piece of SQL, not a number. The column name is pasted in as it is, so it must be a
// fixed name from this code and never input. Bytes are what count because the results are added to
// std::string sizes: "é" is one character but two bytes in UTF-8.
std::string GameStore::Bytes(const char* column) const
{
  // SQLite's length() of a text counts characters; of a blob, bytes.
  return pool.Dialect() == SqlConnection::eDialect::TYPE_POSTGRES ? std::string("octet_length(") + column + ")"
                                                                  : std::string("length(CAST(") + column + " AS BLOB))";
}

// Makes writers of one account take turns until their transactions end. Without it, two writes at
// once could both find room for 100 more bytes where there is room for one, and both go in. SQLite
// lets one transaction write at a time, so it takes no row lock here.
void GameStore::LockAccount(Transaction& tx, const std::string& player_id)
{
  if (pool.Dialect() == SqlConnection::eDialect::TYPE_POSTGRES) {
    tx.Execute("SELECT 1 FROM players WHERE player_id = ? FOR UPDATE", {player_id});
  }
}

// What the account takes up: its keys and values plus the snapshots of its transfers. The data row
// and the transfer named by the last two arguments are left out, because the caller is about to
// replace them. If an account of 900 bytes replaces a row of 300 with one of 350, this gives 600
// and the caller checks 950. COALESCE is needed because the SUM over no rows is NULL, which would
// make the whole sum NULL.
int64_t GameStore::AccountBytes(Transaction& tx, const std::string& player_id, const std::string& but_key,
                                const std::string& but_psw_hash)
{
  const SqlResult r =
      tx.Execute("SELECT (SELECT COALESCE(SUM(" + Bytes("data_key") + " + " + Bytes("value") +
                     "), 0) FROM player_data WHERE player_id = ? AND data_key <> ?) + (SELECT COALESCE(SUM(" +
                     Bytes("snapshot") + "), 0) FROM transfers WHERE player_id = ? AND psw_hash <> ?)",
                 {player_id, but_key, player_id, but_psw_hash});
  return r.Int();
}

// Works in two passes, sizes first and values after, so that a request over the limit is refused
// before any value is loaded. No result means over the limit; an empty map means that nothing
// matched. A null `keys` asks for everything, and a key in `hidden` is left out even when asked
// for by name.
std::optional<std::map<std::string, std::string>> GameStore::ReadData(const std::string& player_id,
                                                                      const std::vector<std::string>* keys,
                                                                      int64_t byte_limit,
                                                                      const std::vector<std::string>& hidden)
{
  Transaction tx(pool, eMode::TYPE_READ);
  const SqlResult sizes = tx.Execute("SELECT data_key, " + Bytes("data_key") + " + " + Bytes("value") +
                                         " FROM player_data WHERE player_id = ?",
                                     {player_id});
  std::vector<std::string> wanted;
  int64_t total = 0;
  for (size_t i = 0; i < sizes.rows.size(); ++i) {
    const std::string& key = sizes.rows[i][0];
    const bool asked = keys == nullptr || std::find(keys->begin(), keys->end(), key) != keys->end();
    if (asked && std::find(hidden.begin(), hidden.end(), key) == hidden.end()) {
      wanted.push_back(key);
      total += sizes.Int(i, 1);
    }
  }
  // A total of exactly byte_limit still passes. Keys count towards it as well as values, as they
  // do in AccountBytes().
  if (total > byte_limit) {
    return std::nullopt;
  }
  std::map<std::string, std::string> out;
  for (const std::string& key : wanted) {
    const SqlResult r =
        tx.Execute("SELECT value FROM player_data WHERE player_id = ? AND data_key = ?", {player_id, key});
    // A key whose row is no longer there is left out instead of being returned as empty.
    if (!r.rows.empty()) {
      out[key] = r.rows[0][0];
    }
  }
  return out;
}

// Checks the number of keys, then the bytes, and writes only when both fit. The account is locked
// before either is measured, so the figures cannot be overtaken by another write.
GameStore::eQuotaResult GameStore::WriteData(const std::string& player_id, const std::string& key,
                                             const std::string& value, const Quota& quota)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  LockAccount(tx, player_id);
  // The key being written is not counted among the others, so an account at its limit can still
  // overwrite. With a quota of 100 and 100 keys stored, an existing key gives 99 + 1 and passes, a
  // new one 100 + 1 and is refused.
  const int64_t others =
      tx.Execute("SELECT COUNT(*) FROM player_data WHERE player_id = ? AND data_key <> ?", {player_id, key}).Int();
  if (others + 1 > quota.keys) {
    return eQuotaResult::TYPE_OVER_KEYS;
  }
  if (AccountBytes(tx, player_id, key, "") + static_cast<int64_t>(key.size() + value.size()) > quota.bytes) {
    return eQuotaResult::TYPE_OVER_BYTES;
  }
  tx.Execute("INSERT INTO player_data (player_id, data_key, value) VALUES (?, ?, ?) "
             "ON CONFLICT (player_id, data_key) DO UPDATE SET value = excluded.value",
             {player_id, key, value});
  tx.Commit();
  return eQuotaResult::TYPE_DONE;
}

int64_t GameStore::PostStat(const std::string& player_id, const std::string& board, int64_t value, int64_t now_ms)
{
  int64_t kept = 0;
  {
    Transaction tx(pool, eMode::TYPE_WRITE);
    // A flagged player's value is still posted, with the flag passed along, so the caller gets a
    // value back as for anybody else. The flag is read in the same transaction that writes the
    // entry.
    kept = BoardIndex::Post(tx, board, player_id, value, now_ms, IsCheat(tx, player_id));
    tx.Commit();
  }
  // Outside the block above, so the transaction has returned its connection before this one takes
  // another. Posts are counted whatever value was kept.
  AddEvent("post", now_ms);
  return kept;
}

std::vector<BoardEntry> GameStore::Page(const std::string& board, int64_t start, int64_t count)
{
  // Nothing is written, so there is nothing to commit; the transaction keeps BoardIndex's queries
  // on one connection. Around() does the same.
  Transaction tx(pool, eMode::TYPE_READ);
  return BoardIndex::Page(tx, board, start, count);
}

std::vector<BoardEntry> GameStore::Around(const std::string& board, const std::string& player_id, int64_t count)
{
  Transaction tx(pool, eMode::TYPE_READ);
  return BoardIndex::Around(tx, board, player_id, count);
}

// Takes the player off the boards and gives the number that BoardIndex reports. The account and
// its data stay.
int64_t GameStore::RemoveEntries(const std::string& player_id)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  const int64_t removed = BoardIndex::RemoveAll(tx, player_id);
  tx.Commit();
  return removed;
}

bool GameStore::RemoveEntry(const std::string& board, const std::string& player_id)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  const bool removed = BoardIndex::Remove(tx, board, player_id);
  tx.Commit();
  return removed;
}

// Returns the name as stored. Names need not be unique; only the account must exist. If it has
// vanished since the request was authenticated, the exception becomes a 500 in the route's
// wrapper.
std::string GameStore::SetName(const std::string& player_id, const std::string& name)
{
  auto lease = pool.Acquire();
  const SqlResult r =
      lease->Execute("UPDATE players SET name = ? WHERE player_id = ? RETURNING name", {name, player_id});
  if (r.rows.empty()) {
    throw StoreError("the signed-in account is gone");
  }
  return r.rows[0][0];
}

// Stores a snapshot under a new password hash. The tests run from clash to daily count to bytes,
// and the first that fails decides the answer. Nothing is written before they have passed.
GameStore::eQuotaResult GameStore::IssueTransfer(const std::string& player_id, const std::string& psw_hash,
                                                 const std::string& snapshot, int64_t now_ms, const Quota& quota)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  LockAccount(tx, player_id);
  if (!tx.Execute("SELECT 1 FROM transfers WHERE player_id = ? AND psw_hash = ?", {player_id, psw_hash}).rows.empty()) {
    return eQuotaResult::TYPE_CLASH;
  }
  // A sliding window of 24 hours, 86400000 ms, and not a calendar day. Used transfers count as
  // well, and so do those made by StartRecovery(), which are rows of the same table.
  const int64_t today = tx.Execute("SELECT COUNT(*) FROM transfers WHERE player_id = ? AND created_at > ?",
                                   {player_id, now_ms - 24 * 3600 * 1000})
                            .Int();
  if (today >= quota.transfers_per_day) {
    return eQuotaResult::TYPE_OVER_DAILY;
  }
  if (AccountBytes(tx, player_id, "", "") + static_cast<int64_t>(snapshot.size()) > quota.bytes) {
    return eQuotaResult::TYPE_OVER_BYTES;
  }
  // With DO NOTHING, a row that appeared after the check above gives 0 changes, which is reported
  // as a clash instead of failing as an SQL error.
  const SqlResult r = tx.Execute("INSERT INTO transfers (player_id, psw_hash, snapshot, used, created_at, used_at) "
                                 "VALUES (?, ?, ?, 0, ?, 0) ON CONFLICT (player_id, psw_hash) DO NOTHING",
                                 {player_id, psw_hash, snapshot, now_ms});
  tx.Commit();
  return r.changes == 1 ? eQuotaResult::TYPE_DONE : eQuotaResult::TYPE_CLASH;
}

// Looks without using the transfer up; that is left to UseTransfer(). No result means that the
// password is unknown for this player.
std::optional<GameStore::TransferLookup> GameStore::LookupTransfer(const std::string& player_id,
                                                                   const std::string& psw_hash)
{
  auto lease = pool.Acquire();
  const SqlResult r = lease->Execute("SELECT used, snapshot FROM transfers WHERE player_id = ? AND psw_hash = ?",
                                     {player_id, psw_hash});
  if (r.rows.empty()) {
    return std::nullopt;
  }
  TransferLookup out;
  out.used = r.Int(0, 0) != 0;
  // Once a transfer is used its snapshot column holds what UseTransfer() put there and not what
  // was issued, so it is not handed out.
  if (!out.used) {
    out.snapshot = r.rows[0][1];
  }
  return out;
}

// Uses a transfer up, once. The snapshot is replaced by `applied`, so the row afterwards records
// what was taken over.
GameStore::eUseResult GameStore::UseTransfer(const std::string& player_id, const std::string& psw_hash,
                                             const std::string& applied, int64_t now_ms, const Quota& quota)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  LockAccount(tx, player_id);
  // This transfer's own snapshot is left out of the sum because `applied` takes its place.
  if (AccountBytes(tx, player_id, "", psw_hash) + static_cast<int64_t>(applied.size()) > quota.bytes) {
    // A password that does not exist is reported as missing even when the bytes would not have
    // fitted.
    const bool found =
        !tx.Execute("SELECT 1 FROM transfers WHERE player_id = ? AND psw_hash = ?", {player_id, psw_hash}).rows.empty();
    return found ? eUseResult::TYPE_OVER_BYTES : eUseResult::TYPE_MISSING;
  }
  // The condition used = 0 is what makes it work once: of two calls for the same transfer, the
  // first changes the row and the second changes none.
  const SqlResult r = tx.Execute("UPDATE transfers SET used = 1, snapshot = ?, used_at = ? "
                                 "WHERE player_id = ? AND psw_hash = ? AND used = 0",
                                 {applied, now_ms, player_id, psw_hash});
  eUseResult result = eUseResult::TYPE_DONE;
  if (r.changes == 0) {
    // No change has two possible causes, and this query tells them apart: no such row, or one that
    // was used before.
    const SqlResult found =
        tx.Execute("SELECT used FROM transfers WHERE player_id = ? AND psw_hash = ?", {player_id, psw_hash});
    result = found.rows.empty() ? eUseResult::TYPE_MISSING : eUseResult::TYPE_ALREADY_USED;
  }
  tx.Commit();
  return result;
}

// Gives the number of guesses after since_ms and the time of the oldest, which lets a caller work
// out when the window will have moved past it. With no guesses both are 0, since MIN over no rows
// is NULL.
GameStore::GuessCount GameStore::CountGuesses(const std::string& scope, int64_t since_ms)
{
  auto lease = pool.Acquire();
  const SqlResult r = lease->Execute("SELECT COUNT(*), COALESCE(MIN(at), 0) FROM guesses WHERE scope = ? AND at > ?",
                                     {scope, since_ms});
  return GuessCount{r.Int(0, 0), r.Int(0, 1)};
}

// Writes one row per scope in one transaction, so a guess counts against all of its scopes or
// against none.
void GameStore::AddGuess(const std::vector<std::string>& scopes, int64_t now_ms)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  for (const std::string& scope : scopes) {
    tx.Execute("INSERT INTO guesses (scope, at) VALUES (?, ?)", {scope, now_ms});
  }
  tx.Commit();
}

std::vector<GameStore::PlayerInfo> GameStore::FindPlayers(const std::string& query, int64_t limit)
{
  // The query is searched for as plain text anywhere in the name, so LIKE's wildcards and the
  // escape sign itself get a backslash: 50% becomes %50\%%. An empty query becomes %% and matches
  // every name.
  std::string pattern = "%";
  for (char c : query) {
    if (c == '%' || c == '_' || c == '\\') {
      pattern += '\\';
    }
    pattern += c;
  }
  pattern += '%';
  auto lease = pool.Acquire();
  // An exact player_id sorts first, so LIMIT cannot cut it off behind similar names. The LEFT JOIN
  // keeps players without a 'cheat' row, whose flag then reads as empty. LIKE ignores the case of
  // ASCII letters in SQLite but not in PostgreSQL.
  const SqlResult r =
      lease->Execute("SELECT p.player_id, p.name, COALESCE(d.value, ''), p.created_at, p.last_login FROM players p "
                     "LEFT JOIN player_data d ON d.player_id = p.player_id AND d.data_key = 'cheat' "
                     "WHERE p.player_id = ? OR p.name LIKE ? ESCAPE '\\' ORDER BY p.player_id = ? DESC, p.name LIMIT ?",
                     {query, pattern, query, limit});
  std::vector<PlayerInfo> out;
  for (size_t i = 0; i < r.rows.size(); ++i) {
    // The same test as in IsCheat(), made on the joined column to spare a query per player.
    out.push_back(PlayerInfo{r.rows[i][0], r.rows[i][1], r.rows[i][2] == "1", r.Int(i, 3), r.Int(i, 4)});
  }
  return out;
}

// Ends the sessions but leaves the device secrets, so the player's devices can sign in again;
// StartRecovery() removes both. The count includes expired sessions that were not yet swept.
int64_t GameStore::RevokeSessions(const std::string& player_id)
{
  auto lease = pool.Acquire();
  return lease->Execute("DELETE FROM sessions WHERE player_id = ?", {player_id}).changes;
}

// Signs the account out everywhere and leaves a fresh transfer by which it can be taken back. The
// three steps share one transaction: if the INSERT fails, for instance because that password hash
// already exists for the player, the commit is never reached and the sessions and secrets stay.
// Unlike IssueTransfer(), it checks no quota.
void GameStore::StartRecovery(const std::string& player_id, const std::string& psw_hash, const std::string& snapshot,
                              int64_t now_ms)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  tx.Execute("DELETE FROM sessions WHERE player_id = ?", {player_id});
  tx.Execute("DELETE FROM device_secrets WHERE player_id = ?", {player_id});
  tx.Execute(
      "INSERT INTO transfers (player_id, psw_hash, snapshot, used, created_at, used_at) VALUES (?, ?, ?, 0, ?, 0)",
      {player_id, psw_hash, snapshot, now_ms});
  tx.Commit();
}

// Sets or clears the flag and hides or shows the player's entries in one transaction, so the
// boards and the flag cannot end up disagreeing. Gives false for an unknown player, before a data
// row could be written for nobody.
bool GameStore::SetCheat(const std::string& player_id, bool cheat)
{
  Transaction tx(pool, eMode::TYPE_WRITE);
  if (tx.Execute("SELECT 1 FROM players WHERE player_id = ?", {player_id}).rows.empty()) {
    return false;
  }
  if (cheat) {
    tx.Execute("INSERT INTO player_data (player_id, data_key, value) VALUES (?, 'cheat', '1') "
               "ON CONFLICT (player_id, data_key) DO UPDATE SET value = excluded.value",
               {player_id});
  } else {
    // The row is deleted, not set to '0', because IsCheat() takes a missing row as no.
    tx.Execute("DELETE FROM player_data WHERE player_id = ? AND data_key = 'cheat'", {player_id});
  }
  BoardIndex::SetHidden(tx, player_id, cheat);
  tx.Commit();
  return true;
}

GameStore::Summary GameStore::Summarize(int64_t now_ms)
{
  Transaction tx(pool, eMode::TYPE_READ);
  Summary out;
  out.players = tx.Execute("SELECT COUNT(*) FROM players").Int();
  // The last 60 minutes including the current one, which is still filling: in minute 1000 `since`
  // is 940, and minutes 941 to 1000 are summed. COALESCE turns an hour without events into 0.
  const int64_t since = now_ms / 60000 - 60;
  out.logins_last_hour =
      tx.Execute("SELECT COALESCE(SUM(n), 0) FROM events WHERE kind = 'login' AND minute > ?", {since}).Int();
  out.posts_last_hour =
      tx.Execute("SELECT COALESCE(SUM(n), 0) FROM events WHERE kind = 'post' AND minute > ?", {since}).Int();
  out.boards = BoardIndex::Sizes(tx);
  return out;
}
