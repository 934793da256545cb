// The periodic sweep of old wrong transfer guesses, on the store itself: a guess counts against
// its account while it is younger than the window, and the sweep forgets it exactly when it is not.

#include "ConnectionPool.h"
#include "GameStore.h"
#include "SqliteConnection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <unistd.h>

TEST(GuessSweep, AGuessLeavesTheCountAndTheStoreAtTheWindowsEdge)
{
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("sorano_sweep_" + std::to_string(getpid()) + ".db");
  std::filesystem::remove(path);
  {
    auto writer = std::make_shared<std::mutex>();
    ConnectionPool pool([&] { return std::make_unique<SqliteConnection>(path.string(), writer); }, 1);
    GameStore store(pool);
    constexpr int64_t WINDOW = 3600000; // an hour, the default --guess-window
    constexpr int64_t NOW = 1800000000000;
    for (const int64_t at : {NOW - WINDOW - 1, NOW - WINDOW, NOW - WINDOW + 1, NOW}) {
      store.AddGuess({"account:a"}, at);
    }
    store.AddGuess({"account:b"}, NOW - WINDOW);

    // The count looks back over the window: the guesses an hour old and older are out of it.
    GameStore::GuessCount counted = store.CountGuesses("account:a", NOW - WINDOW);
    EXPECT_EQ(counted.count, 2);
    EXPECT_EQ(counted.oldest_ms, NOW - WINDOW + 1);

    // The sweep drops exactly those; what is left is what the count saw.
    store.Sweep(NOW, WINDOW);
    counted = store.CountGuesses("account:a", 0);
    EXPECT_EQ(counted.count, 2);
    EXPECT_EQ(counted.oldest_ms, NOW - WINDOW + 1);
    EXPECT_EQ(store.CountGuesses("account:b", 0).count, 0);

    // A millisecond later the next one goes; the newest stays for an hour more.
    store.Sweep(NOW + 1, WINDOW);
    EXPECT_EQ(store.CountGuesses("account:a", 0).count, 1);
    store.Sweep(NOW + WINDOW - 1, WINDOW);
    EXPECT_EQ(store.CountGuesses("account:a", 0).count, 1);
    store.Sweep(NOW + WINDOW, WINDOW);
    EXPECT_EQ(store.CountGuesses("account:a", 0).count, 0);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::remove(path.string() + suffix);
  }
}
