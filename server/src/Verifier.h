#pragma once

#include "ProofStore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

/// The verifiers of one server process: threads that take waiting posts from the store's queue
/// and have the game play each replay (`sorano --verify FILE`, a process of its own on a
/// throwaway save) under limits of time, memory and output. A post is verified when the game
/// plays the file through, its runs come out as recorded and the last run reaches the posted
/// floor; otherwise it is refused with the reason. A verifier that dies holding a post leaves it
/// to another once its lease runs out.
class Verifier
{
public:
  struct Limits
  {
    int64_t seconds = 60;                ///< wall time of one replay (and its CPU time)
    int64_t memory_bytes = 1024ll << 20; ///< resident memory of the game playing it
    int64_t output_bytes = 64ll << 10;   ///< what it may print
    int64_t lease_ms = 30000;            ///< how long a post stays with a verifier not heard from
  };
  struct Program
  {
    std::string path;   ///< the game (`sorano`)
    std::string assets; ///< --assets for it; empty: its own
  };

  /// How one play of a replay ended.
  struct Outcome
  {
    enum class eKind
    {
      TYPE_VERIFIED = 0,
      TYPE_REFUSED = 1,
      TYPE_FAILED = 2, ///< the verifier, not the replay, failed (killed from outside, could not start): try again
      TYPE_LOST = 3,   ///< the lease went to another verifier meanwhile
    };
    eKind kind = eKind::TYPE_FAILED;
    std::string reason;
    int64_t floor = -1;
  };

  Verifier(ProofStore& store, Program program, Limits limits);
  ~Verifier();
  Verifier(const Verifier&) = delete;
  Verifier& operator=(const Verifier&) = delete;

  /// Starts `count` verifier threads; each polls the queue while it is empty.
  void Start(int count);
  /// Stops them; a replay being played is killed and its post given back.
  void Stop();

  /// Plays `replay` with the game and judges a post of `value`. `keep_lease` is called every
  /// little while during the play; when it returns false the play stops (TYPE_LOST).
  static Outcome Play(const Program& program, const Limits& limits, const std::string& replay, int64_t value,
                      const std::function<bool()>& keep_lease, const std::atomic<bool>& stopping);
  /// The build the game program verifies (`sorano --build-id`); empty when it does not answer.
  static std::string BuildOf(const Program& program);

  /// Takes and judges one post; false when the queue was empty.
  bool RunOnce(const std::string& owner);

private:
  void Loop(int index);

  ProofStore& store;
  Program program;
  Limits limits;
  std::vector<std::thread> threads;
  std::atomic<bool> stopping{false};
};
