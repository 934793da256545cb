// What each kind of tween does to its target: end values, world versus local, rotations, number
// count-ups, fades, shakes, jumps and Catmull-Rom paths.

#include "platform/TweenFixture.h"
#include "platform/core/Random.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/tween/CatmullRomPath.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {
// Measures in all three axes, which matters for the path test, where one waypoint has z = 1.
float Distance(Vec3 a, Vec3 b)
{
  const Vec3 d = b - a;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
} // namespace

// Runs a table of tweens one after another on one object. Each is checked before it starts, at 16
// frames (0.25 s, half of its 0.5 s) and at 32 frames, when it must also have gone inactive.
TEST_F(TweenFixture, EveryFactoryStartsFromTheCurrentValueAndEndsExactly)
{
  // A parent that moves, turns and scales its children, so world and local moves differ.
  DisplayObject* parent = MakeObject("parent");
  // With this offset and scale, world = 5 + 2 * local in x and 2 * local in y. The child at local
  // (1, 1) therefore stands at world (7, 2), which gives the first case its start of 7.
  parent->SetLocalPosition({5, 0, 0});
  parent->SetLocalScale({2, 2, 1});
  DisplayObject* object = MakeObject("object", parent);
  object->SetLocalPosition({1, 1, 0});
  Image* image = object->AddComponent<Image>();
  image->SetColor({1, 0.5f, 0, 1});
  Text* label = object->AddComponent<Text>();
  CanvasGroup* group = object->AddComponent<CanvasGroup>();
  int count = 7;

  const Vec3 world_target = {9, 4, 0};
  const Vec3 local_target = {0, 5, 0};
  // Blue is the channel read back, going from 0 to 1. The target's alpha of 1 differs from the 0
  // that the fade before it leaves.
  const Color colour_target = {0, 0.5f, 1, 1};
  auto get_count = [&count] { return count; };
  auto set_count = [&count](int v) { count = v; };

  const struct
  {
    const char* name;
    // A function rather than a finished tween, so that a tween is made when its turn comes and not
    // while the table is being built.
    std::function<Tween()> start;
    std::function<float()> read;
    // These values depend on the order of the cases. The world move to y = 4 and then 8 leaves
    // local y at 8 / 2 = 4, where "local move" begins; adding, removing or reordering a case
    // shifts the ones after it.
    float from;
    float half; // linear, halfway
    float end;
  } cases[] = {
      // Each case goes on from where the one before left the object.
      {"world move", [&] { return Tweens::DOMove(object, world_target, 0.5f); }, //
       [&] { return object->GetPosition().x; }, 7, 8, 9},
      {"world y", [&] { return Tweens::DOMoveY(object, 8, 0.5f); }, //
       [&] { return object->GetPosition().y; }, 4, 6, 8},
      {"local x", [&] { return Tweens::DOLocalMoveX(object, 3, 0.5f); }, //
       [&] { return object->GetLocalPosition().x; }, 2, 2.5f, 3},
      {"local move", [&] { return Tweens::DOLocalMove(object, local_target, 0.5f); }, //
       [&] { return object->GetLocalPosition().y; }, 4, 4.5f, 5},
      {"relative y", [&] { return Tweens::DOLocalMoveY(object, 2, 0.5f).SetRelative(); }, //
       [&] { return object->GetLocalPosition().y; }, 5, 6, 7},
      {"scale", [&] { return Tweens::DOScale(object, 3, 0.5f); }, //
       [&] { return object->GetLocalScale().y; }, 1, 2, 3},
      {"scale x", [&] { return Tweens::DOScaleX(object, 0.5f, 0.5f); }, //
       [&] { return object->GetLocalScale().x; }, 3, 1.75f, 0.5f},
      {"world rotation", [&] { return Tweens::DORotate(object, 60, 0.5f); }, //
       [&] { return object->GetRotation(); }, 0, 30, 60},
      {"relative full turn", [&] { return Tweens::DOLocalRotate(object, -360, 0.5f).SetRelative(); }, //
       [&] { return object->GetLocalRotation(); }, 60, -120, -300},
      {"image alpha", [&] { return Tweens::DOFade(image, 0, 0.5f); }, //
       [&] { return image->GetAlpha(); }, 1, 0.5f, 0},
      {"image colour", [&] { return Tweens::DOColor(image, colour_target, 0.5f); }, //
       [&] { return image->GetColor().b; }, 0, 0.5f, 1},
      {"label alpha", [&] { return Tweens::DOFade(label, 0.3f, 0.5f); }, //
       [&] { return label->GetAlpha(); }, 1, 0.65f, 0.3f},
      {"group alpha", [&] { return Tweens::DOFade(group, 0, 0.5f); }, //
       [&] { return group->GetAlpha(); }, 1, 0.5f, 0},
      {"int", [&] { return Tweens::DOInt(get_count, set_count, 100, 0.5f); }, //
       [&] { return static_cast<float>(count); }, 7, 54, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Checked before the tween is made, so a wrong value left by the previous case shows up here
    // and not as a wrong halfway value.
    EXPECT_NEAR(c.read(), c.from, 1e-4f);
    // Linear makes the halfway value the plain mean of start and end. For the int case that is (7
    // + 100) / 2 = 53.5, which has to arrive as 54, so the count is rounded and not cut off.
    const Tween tween = c.start().SetEase(eEase::TYPE_LINEAR);
    Frames(16);
    EXPECT_NEAR(c.read(), c.half, 1e-4f);
    Frames(16);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_NEAR(c.read(), c.end, 1e-4f);
  }
}

TEST_F(TweenFixture, AbsoluteRotationTakesTheShortWayRound)
{
  DisplayObject* object = MakeObject();
  object->SetLocalRotation(170.0f);
  Tweens::DOLocalRotate(object, -170.0f, 0.5f).SetEase(eEase::TYPE_LINEAR);
  Frames(16);
  // From 170 to -170 the short way is 20 degrees up through 180, so half of it reads 180. The long
  // way, 340 degrees down, would read 0 here.
  EXPECT_NEAR(object->GetLocalRotation(), 180.0f, 1e-3f);
  Frames(16);
  // Compares modulo a full turn: an end stored as 190 or as -170 both give a remainder of 0.
  EXPECT_NEAR(std::remainder(object->GetLocalRotation() + 170.0f, 360.0f), 0.0f, 1e-3f);
}

TEST_F(TweenFixture, CatmullRomPathPassesThroughEveryWaypointAndEndsAtTheLast)
{
  const Vec3 start = {0, 0, 0};
  const Vec3 waypoints[] = {{1, 2, 0}, {3, 1, 0}, {4, 4, 1}};
  CatmullRomPath path;
  path.SetWaypoints(waypoints, 3);
  // The start is handed over separately from the waypoints, so the curve runs through four points
  // in all.
  path.Build(start, 10);
  EXPECT_EQ(path.Evaluate(0.0f), start);
  EXPECT_EQ(path.Evaluate(1.0f), waypoints[2]);
  for (const Vec3& w : waypoints) {
    float nearest = 1e9f;
    // The straight legs add up to about 7.8 units, so 20000 steps average roughly 0.0004 units,
    // finer than the 1e-3 allowed below.
    for (int i = 0; i <= 20000; ++i) {
      nearest = std::min(nearest, Distance(path.Evaluate(i / 20000.0f), w));
    }
    EXPECT_LT(nearest, 1e-3f);
  }
  // A curve, not the straight polyline between the points: it bows out past a corner.
  EXPECT_GT(path.GetLength(), Distance(start, waypoints[0]) + Distance(waypoints[0], waypoints[1]) +
                                  Distance(waypoints[1], waypoints[2]));
}

TEST_F(TweenFixture, PathTweenStartsWhereTheObjectIsAndMovesAtEvenSpeed)
{
  DisplayObject* shot = MakeObject();
  const Tween tween = Tweens::DOPath(shot, {{-1, 3, 0}, {2, 6, 0}}, 0.5f, 10).SetEase(eEase::TYPE_LINEAR);
  // Placed after the tween was made, before its first frame: the curve starts here.
  shot->SetPosition({1, 1, 0});
  std::vector<Vec3> trail = {shot->GetPosition()};
  while (tween.IsActive()) {
    Frames(1);
    trail.push_back(shot->GetPosition());
  }
  // 0.5 s is 32 frames, plus the starting point makes 33. An assert, because the lines below index
  // into the trail.
  ASSERT_EQ(trail.size(), 33u);
  // An even step is about 7.1 / 32 = 0.22 units. A curve begun at another place would show as a
  // jump in this first step.
  EXPECT_LT(Distance(trail[0], trail[1]), 0.5f);
  EXPECT_EQ(trail.back(), Vec3(2, 6, 0));
  float shortest = 1e9f;
  float longest = 0.0f;
  for (size_t i = 1; i < trail.size(); ++i) {
    shortest = std::min(shortest, Distance(trail[i - 1], trail[i]));
    longest = std::max(longest, Distance(trail[i - 1], trail[i]));
  }
  // The steps are straight chords of a curve, so they differ a little even at constant speed;
  // hence a ratio and not equality.
  EXPECT_LT(longest / shortest, 1.2f);
}

TEST_F(TweenFixture, ShakeStaysWithinItsStrengthFadesAndEndsAtRest)
{
  // A fixed seed keeps the random offsets the same from run to run, so the limits below don't pass
  // or fail by chance.
  Random::Seed(20240611);
  DisplayObject* object = MakeObject();
  object->SetLocalPosition({10, 20, 0});
  object->SetLocalRotation(5.0f);
  const Tween position = Tweens::DOShakePosition(object, 1.0f, 30.0f, 20, 90.0f, true).SetEase(eEase::TYPE_LINEAR);
  const Tween rotation = Tweens::DOShakeRotation(object, 1.0f, 15.0f, 20, 90.0f, true).SetEase(eEase::TYPE_LINEAR);
  float early = 0.0f;
  float late = 0.0f;
  float turn = 0.0f;
  for (int frame = 1; frame <= 64; ++frame) {
    Frames(1);
    const float offset = Distance(object->GetLocalPosition(), {10, 20, 0});
    EXPECT_LE(offset, 30.0f + 1e-3f);
    if (frame <= 16) {
      early = std::max(early, offset);
    }
    // Frames 58 to 64 are the tail of the 1 s shake. A strength falling evenly to zero would be 30
    // * 6 / 64, about 2.8, at frame 58, which fits under the limit of 4.
    if (frame >= 58) {
      late = std::max(late, offset);
    }
    turn = std::max(turn, std::fabs(object->GetLocalRotation() - 5.0f));
  }
  // The lower limits on early and turn prove that the object shook at all; the upper limits alone
  // would also pass if nothing moved.
  EXPECT_GT(early, 10.0f);
  EXPECT_LT(late, 4.0f);
  EXPECT_GT(turn, 3.0f);
  EXPECT_LE(turn, 15.0f + 1e-3f);
  EXPECT_FALSE(position.IsActive());
  EXPECT_FALSE(rotation.IsActive());
  // Compared exactly: any leftover offset would add up over repeated shakes of the same object.
  EXPECT_EQ(object->GetLocalPosition(), Vec3(10, 20, 0));
  EXPECT_EQ(object->GetLocalRotation(), 5.0f);
}

TEST_F(TweenFixture, JumpHopsAndLandsOnTheEnd)
{
  DisplayObject* label = MakeObject();
  label->SetPosition({0, 0, 0});
  // Two hops of height 1 share the 1 s, so each takes 32 frames. Sideways motion runs evenly over
  // the whole second: after 16 frames x is 0.5 * 0.25 = 0.125.
  Tweens::DOJump(label, {0.5f, 0, 0}, 1.0f, 2, 1.0f).SetRelative().SetEase(eEase::TYPE_LINEAR);
  Frames(16); // top of the first hop
  EXPECT_NEAR(label->GetPosition().y, 1.0f, 1e-4f);
  EXPECT_NEAR(label->GetPosition().x, 0.125f, 1e-4f);
  Frames(16); // touching down between the hops
  EXPECT_NEAR(label->GetPosition().y, 0.0f, 1e-4f);
  Frames(32);
  EXPECT_EQ(label->GetPosition(), Vec3(0.5f, 0, 0));
}
