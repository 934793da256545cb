#pragma once

#include "BoardIndex.h"
#include "ConnectionPool.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

/// Everything the server stores, on SQLite or PostgreSQL: accounts, sessions, player data,
/// boards, transfers, the wrong-guess counters and the hourly counts. It keeps no state in
/// memory, so several server processes can share one PostgreSQL.
/// Secrets arrive here already hashed (custom identifiers, passwords, tokens).
class GameStore
{
public:
  /// Creates the tables when they are missing. Throws StoreError.
  explicit GameStore(ConnectionPool& pool);

  struct LoginResult
  {
    bool found = false;     ///< false: no such account, or the secret is not one of its devices'
    bool created = false;   ///< the account was made by this call
    bool signed_in = false; ///< a session was stored (false for creation asked under a taken identifier)
    bool issued = false;    ///< the new device secret was stored for the account
    std::string player_id;
  };
  /// Runs a trivial statement; throws StoreError when the storage does not answer.
  void Ping();
  /// The sign-in of a device: under the hashed identifier and the hashed secret of one of the
  /// account's devices. Creation makes the account with `new_secret_hash` as its first device's
  /// secret; asked under an identifier already taken it signs in nothing. Without a secret, and
  /// when `legacy` allows, an account none of whose devices has yet signed in with a secret (a
  /// save from before device secrets, or a build that knows none) signs in, and `new_secret_hash`
  /// becomes one more secret of it. `keeps_secret` (the device says it stores secrets) counts a
  /// secret given now as used at once. A session is stored under the hashed token until
  /// `expires_ms`.
  LoginResult Login(const std::string& id_hash, const std::string& secret_hash, bool create,
                    const std::string& new_secret_hash, bool keeps_secret, bool legacy, const std::string& token_hash,
                    int64_t expires_ms, int64_t now_ms);
  /// A session (and a new device secret) for the account under the hashed identifier, as the
  /// opening of a transfer gives them; false for an unknown identifier.
  std::optional<std::string> PlayerOf(const std::string& id_hash);
  void StartSession(const std::string& player_id, const std::string& new_secret_hash, const std::string& token_hash,
                    int64_t expires_ms, int64_t now_ms);
  /// The player of a live session, or none.
  std::optional<std::string> SessionPlayer(const std::string& token_hash, int64_t now_ms);
  /// Drops expired sessions and old wrong-guess marks.
  void Sweep(int64_t now_ms, int64_t guess_window_ms);

  /// What one account may hold: player-data keys, and bytes of keys, values and transfer
  /// snapshots together.
  struct Quota
  {
    int64_t keys = 32;
    int64_t bytes = 16 * 1024 * 1024;
    int64_t transfers_per_day = 10;
  };
  /// All of a player's data, or only `keys` when given, never the `hidden` keys; none when it
  /// would be over `byte_limit` (sizes are summed before any value is read).
  std::optional<std::map<std::string, std::string>> ReadData(const std::string& player_id,
                                                             const std::vector<std::string>* keys, int64_t byte_limit,
                                                             const std::vector<std::string>& hidden);
  enum class eQuotaResult
  {
    TYPE_DONE = 0,
    TYPE_OVER_KEYS = 1,
    TYPE_OVER_BYTES = 2,
    TYPE_OVER_DAILY = 3, ///< transfers issued in the last 24 hours
    TYPE_CLASH = 4,      ///< a transfer under this password is already there
  };
  /// Writes one key unless the account would be over its quota; then nothing is stored.
  eQuotaResult WriteData(const std::string& player_id, const std::string& key, const std::string& value,
                         const Quota& quota);

  /// Posts to a board; returns the value it keeps.
  int64_t PostStat(const std::string& player_id, const std::string& board, int64_t value, int64_t now_ms);
  std::vector<BoardEntry> Page(const std::string& board, int64_t start, int64_t count);
  std::vector<BoardEntry> Around(const std::string& board, const std::string& player_id, int64_t count);
  int64_t RemoveEntries(const std::string& player_id);
  bool RemoveEntry(const std::string& board, const std::string& player_id);
  /// Stores the display name; returns it as stored.
  std::string SetName(const std::string& player_id, const std::string& name);

  /// Stores an unused snapshot unless the password is already present in the account or the
  /// account would be over its quota.
  eQuotaResult IssueTransfer(const std::string& player_id, const std::string& psw_hash, const std::string& snapshot,
                             int64_t now_ms, const Quota& quota);
  struct TransferLookup
  {
    bool used = false;
    std::string snapshot;
  };
  std::optional<TransferLookup> LookupTransfer(const std::string& player_id, const std::string& psw_hash);
  enum class eUseResult
  {
    TYPE_DONE = 0,
    TYPE_ALREADY_USED = 1,
    TYPE_MISSING = 2,
    TYPE_OVER_BYTES = 3, ///< the text as applied would take the account over its quota
  };
  /// Marks an unused snapshot used, keeping the text as applied (compare and set).
  eUseResult UseTransfer(const std::string& player_id, const std::string& psw_hash, const std::string& applied,
                         int64_t now_ms, const Quota& quota);

  struct GuessCount
  {
    int64_t count = 0;
    int64_t oldest_ms = 0;
  };
  /// Wrong guesses of a scope ("account:…", "address:…") since `since_ms`.
  GuessCount CountGuesses(const std::string& scope, int64_t since_ms);
  void AddGuess(const std::vector<std::string>& scopes, int64_t now_ms);

  // The operators' side.
  struct PlayerInfo
  {
    std::string player_id;
    std::string name;
    bool cheat = false;
    int64_t created_ms = 0;
    int64_t last_login_ms = 0;
  };
  /// Players whose id is `query` or whose display name contains it, at most `limit`.
  std::vector<PlayerInfo> FindPlayers(const std::string& query, int64_t limit);
  /// Ends every session of the player; returns how many there were.
  int64_t RevokeSessions(const std::string& player_id);
  /// Ends every session and forgets every device secret of the player, and stores `snapshot`
  /// as an unused transfer under the hashed password: the player's way back in.
  void StartRecovery(const std::string& player_id, const std::string& psw_hash, const std::string& snapshot,
                     int64_t now_ms);
  /// Sets or clears "cheat" and hides or shows the player's entries; false for an unknown player.
  bool SetCheat(const std::string& player_id, bool cheat);
  struct Summary
  {
    int64_t players = 0;
    int64_t logins_last_hour = 0;
    int64_t posts_last_hour = 0;
    std::vector<std::pair<std::string, int64_t>> boards;
  };
  Summary Summarize(int64_t now_ms);

private:
  void CreateSchema();
  /// SQL for the size in bytes of a text column.
  std::string Bytes(const char* column) const;
  /// Takes the account's row lock (PostgreSQL; SQLite's writers go one at a time anyway), so
  /// that two writes at once cannot both pass the quota.
  void LockAccount(Transaction& tx, const std::string& player_id);
  /// Bytes the account holds, leaving out one key and one transfer (those being replaced).
  int64_t AccountBytes(Transaction& tx, const std::string& player_id, const std::string& but_key,
                       const std::string& but_psw_hash);
  void AddEvent(const char* kind, int64_t now_ms);

  ConnectionPool& pool;
};
