/*
 * Exercises three storage types through their public interface: a callable wrapper, a bounded
 * history and a shared string. The callable test reads a shared_ptr's use_count, so a capture that
 * is leaked or freed twice shows up as a wrong number. Its statements depend on one another,
 * because each successful call raises the same counter.
 */
#include "platform/audio/AudioHistory.h"
#include "platform/core/InlineFunction.h"
#include "platform/core/InternedString.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Callbacks kept inline or, past the capacity, on the heap: both must call, copy, move and free
// exactly like std::function.
TEST(InlineFunction, SmallAndLargeCallablesBehaveAlike)
{
  auto counter = std::make_shared<int>(0);
  std::array<char, 200> big{}; // forces the heap path
  big[0] = 5;
  InlineFunction<int(int)> small = [counter](int x) { return ++*counter + x; };
  InlineFunction<int(int)> large = [counter, big](int x) { return ++*counter + x + big[0]; };
  EXPECT_EQ(small(10), 11);
  EXPECT_EQ(large(10), 17);
  EXPECT_EQ(counter.use_count(), 3);

  InlineFunction<int(int)> small_copy = small;
  InlineFunction<int(int)> large_copy = large;
  EXPECT_EQ(counter.use_count(), 5);
  InlineFunction<int(int)> moved = std::move(large);
  EXPECT_FALSE(static_cast<bool>(large)) << "a moved-from function is empty";
  EXPECT_EQ(moved(0), 3 + 5);
  EXPECT_EQ(large_copy(0), 4 + 5);
  EXPECT_EQ(small_copy(0), 5);
  EXPECT_THROW(large(0), std::bad_function_call);

  moved = small; // heap callable replaced by an inline one: the old one is freed
  // Five owners again: the heap capture in moved goes (4) and a copy of small's arrives (5).
  // Clearing small and small_copy then leaves 3, and moving the empty small_copy over large_copy
  // leaves 2.
  EXPECT_EQ(counter.use_count(), 5);
  small = nullptr;
  small_copy = {};
  large_copy = std::move(small_copy);
  EXPECT_EQ(counter.use_count(), 2) << "only `moved` and the test keep the count";
  const std::function<void()> empty;
  EXPECT_FALSE(static_cast<bool>(InlineFunction<void()>(empty))) << "an empty std::function stays empty";
}

TEST(AudioHistory, KeepsTheNewestOldestFirstAcrossTheWrap)
{
  AudioHistory<int> history(4);
  // Six pushes into four slots push out 1 and 2, so 3 is the oldest value left.
  for (int i = 1; i <= 6; ++i) {
    history.Push() = i;
  }
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history.front(), 3);
  EXPECT_EQ(history.back(), 6);
  EXPECT_EQ(std::vector<int>(history.begin(), history.end()), (std::vector<int>{3, 4, 5, 6}));
  auto it = history.end();
  --it;
  EXPECT_EQ(*it, 6);
  history.clear();
  EXPECT_TRUE(history.empty());
  history.Push() = 7;
  EXPECT_EQ(history.back(), 7);
}

TEST(InternedString, EqualTextsShareOneCopy)
{
  const InternedString a("Image/Stage/1");
  // Joined at run time, so it starts in a different buffer from the literal above; equal c_str()
  // addresses must then come from interning.
  const InternedString b(std::string("Image/Stage/") + "1");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.c_str(), b.c_str()) << "one copy of the text";
  EXPECT_TRUE(a == "Image/Stage/1");
  EXPECT_FALSE(a == "Image/Stage/2");
  EXPECT_TRUE(InternedString().empty());
  EXPECT_EQ(InternedString(""), InternedString());
  EXPECT_EQ("path: " + a, "path: Image/Stage/1");
}
