#pragma once

#include "BoardIndex.h"
#include "ConnectionPool.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// The proofs behind the boards' top places, beside GameStore on the same storage: posts that
/// wait for their replay to be played (a queue any number of verifiers take from under a lease),
/// their verdicts with the reasons for the operators, the replays themselves (kept while their
/// entry stands in its board's top 100, then for the retention time) and which replay proves
/// which entry. Nothing is kept in memory.
class ProofStore
{
public:
  /// The places that need a proof.
  static constexpr int64_t TOP = 100;

  /// Creates the tables when they are missing. Throws StoreError.
  explicit ProofStore(ConnectionPool& pool);

  /// True when `value` beats the player's entry on the board and would place in its top 100.
  bool NeedsProof(const std::string& board, const std::string& player_id, int64_t value);
  /// True when the player already has a post waiting or verified of at least `value` there.
  bool HasPost(const std::string& board, const std::string& player_id, int64_t value);

  /// The player's posts with a replay since `since_ms` (the account's quota of them).
  int64_t CountPosts(const std::string& player_id, int64_t since_ms);

  struct NewPost
  {
    std::string board;
    std::string player_id;
    int64_t value = 0;
    std::string replay; ///< the file's bytes
    std::string build;
    std::string refusal; ///< not empty: refused at once (the head, build, signature or profile)
  };
  /// Stores the replay (once per content) and the post, waiting or refused; returns its id.
  int64_t AddPost(const NewPost& post, int64_t now_ms);

  struct Job
  {
    int64_t post_id = 0;
    std::string board;
    std::string player_id;
    int64_t value = 0;
    int64_t attempts = 0; ///< counting this one
    std::string replay;
  };
  /// The oldest waiting post nobody holds, leased to `owner` until `until_ms`; none when the
  /// queue is empty. PostgreSQL skips rows other verifiers hold locked; SQLite's writers go
  /// one at a time.
  std::optional<Job> Take(const std::string& owner, int64_t now_ms, int64_t until_ms);
  /// Extends the lease; false when it is no longer `owner`'s.
  bool Renew(int64_t post_id, const std::string& owner, int64_t until_ms);
  /// Gives the post back to the queue (its verifier failed, not the replay).
  void Release(int64_t post_id, const std::string& owner);
  /// The verdict, taken once: false when the lease was lost (another verifier has the post).
  /// A verified post goes on its board; a refused one that was verified before leaves it.
  bool Decide(int64_t post_id, const std::string& owner, bool verified, const std::string& reason, int64_t floor,
              int64_t verify_ms, int64_t now_ms);
  /// Puts a decided post back in the queue, when its replay is still kept (the console's
  /// "play again"); false otherwise.
  bool Requeue(int64_t post_id);

  struct PostInfo
  {
    int64_t post_id = 0;
    std::string board;
    std::string player_id;
    std::string name;
    int64_t value = 0;
    std::string status;
    std::string reason;
    int64_t floor = -1;
    int64_t attempts = 0;
    int64_t replay_id = 0; ///< 0 when the replay was dropped
    int64_t replay_bytes = 0;
    int64_t verify_ms = 0;
    int64_t created_ms = 0;
    int64_t decided_ms = 0;
  };
  /// Posts of one status ("waiting", "verified", "refused"; empty: all), newest first.
  std::vector<PostInfo> List(const std::string& status, int64_t start, int64_t count);
  /// A player's own posts, newest first (what the game may tell: the status, never the reason).
  std::vector<PostInfo> PlayerPosts(const std::string& player_id, int64_t count);
  /// A kept replay's bytes; none when dropped or unknown.
  std::optional<std::string> Replay(int64_t replay_id);
  /// A kept replay as players may have it: one that proves an entry, or `player_id`'s own;
  /// none otherwise (a waiting or refused replay of someone else stays with the operators).
  std::optional<std::string> ShownReplay(int64_t replay_id, const std::string& player_id);

  /// The player's highest waiting value on the board above their entry, if any.
  std::optional<int64_t> OwnWaiting(const std::string& board, const std::string& player_id);
  /// Visible entries of at least `value`.
  int64_t CountAtLeast(const std::string& board, int64_t value);
  /// The entries among `entries` that a kept replay proves: player → replay id.
  std::map<std::string, int64_t> ProvenReplays(const std::string& board, const std::vector<BoardEntry>& entries);

  /// Marks the replays no waiting post needs and no top-100 entry stands on, and drops those
  /// marked longer than `retention_ms` ago. Returns how many were dropped.
  int64_t SweepReplays(int64_t now_ms, int64_t retention_ms);

  struct Sizes
  {
    int64_t posts = 0;
    int64_t replays = 0;
    int64_t replay_bytes = 0;
  };
  Sizes Measure();

private:
  ConnectionPool& pool;
};
