// How the store grows with proven posts: 10,000 posts of top floors spread over ten day boards,
// each with a replay of its own of the given size, verified, then the sweep that keeps only the
// replays of each board's top 100 (retention 0). Prints rows and bytes before and after.
//
//   bench_proofs [replay bytes (default 2100: a 5-minute self-play session)] [posts]
#include "BoardIndex.h"
#include "ConnectionPool.h"
#include "GameStore.h"
#include "ProofStore.h"
#include "SecretTools.h"
#include "SqliteConnection.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>

int main(int argc, char** argv)
{
  const size_t replay_bytes = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 2100;
  const int posts = argc > 2 ? std::atoi(argv[2]) : 10000;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sorano-bench-proofs";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "store.db").string();
  auto writer = std::make_shared<std::mutex>();
  ConnectionPool pool([path, writer] { return std::make_unique<SqliteConnection>(path, writer); }, 2);
  GameStore store(pool);
  ProofStore proofs(pool);
  auto file_bytes = [&] {
    auto lease = pool.Acquire();
    lease->Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    return static_cast<long long>(std::filesystem::file_size(path));
  };
  const long long empty = file_bytes();
  std::mt19937 random(7);
  std::string replay(replay_bytes, '\0');
  for (int i = 0; i < posts; ++i) {
    // Compressed input looks random: so do these bytes.
    for (char& c : replay) {
      c = static_cast<char>(random());
    }
    ProofStore::NewPost post{"Ranking_2027010" + std::to_string(i % 10),
                             SecretTools::RandomHex(8),
                             static_cast<int64_t>(random() % 200),
                             replay,
                             "sorano 0.1.0, box2d 2.4.0",
                             ""};
    proofs.AddPost(post, 1000 + i);
    const auto job = proofs.Take("bench", 2000 + i, 1LL << 60);
    proofs.Decide(job->post_id, "bench", true, "", job->value, 1500, 3000 + i);
  }
  const ProofStore::Sizes before = proofs.Measure();
  const long long all_kept = file_bytes();
  proofs.SweepReplays(1LL << 40, 0); // marks the replays no top 100 needs
  proofs.SweepReplays(1LL << 40, 0); // drops them
  const ProofStore::Sizes after = proofs.Measure();
  {
    auto lease = pool.Acquire();
    lease->Execute("VACUUM");
  }
  const long long swept = file_bytes();
  std::printf("%d verified posts, replays of %zu bytes, 10 boards\n", posts, replay_bytes);
  std::printf("  every replay kept: %lld posts, %lld replays (%lld bytes of replays), store %lld bytes (+%lld)\n",
              static_cast<long long>(before.posts), static_cast<long long>(before.replays),
              static_cast<long long>(before.replay_bytes), all_kept, all_kept - empty);
  std::printf("  after the sweep:   %lld posts, %lld replays (%lld bytes of replays), store %lld bytes (+%lld)\n",
              static_cast<long long>(after.posts), static_cast<long long>(after.replays),
              static_cast<long long>(after.replay_bytes), swept, swept - empty);
  std::printf("  per verified post: %.0f bytes with every replay kept, %.0f after the sweep\n",
              static_cast<double>(all_kept - empty) / posts, static_cast<double>(swept - empty) / posts);
  std::filesystem::remove_all(dir);
  return 0;
}
