// Tween figures: the per-frame cost of 5,000 running tweens, and heap allocations while play
// starts and finishes tweens, delayed calls and sequences within the capacity the game reserves.
// Prints figures only; nothing here passes or fails.

#include "AllocationCounter.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Image.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Runs two separate measurements on a simulated clock with this fixed step. The first fills a
// manager with looping tweens and times Step alone; the second starts eight short animations a
// frame and counts heap allocations, first while warming up and then over a longer stretch. Each
// builds its own Scene and TweenManager and resets the global Time, so neither inherits objects or
// elapsed time from the other. In both, Time::BeginFrame must come before Step, which takes no
// frame length itself.
constexpr float FRAME = 1.0f / 60.0f;

void RunningTweensCost()
{
  constexpr int COUNT = 5000;
  constexpr int FRAMES = 600;
  Time::Reset();
  Scene scene;
  TweenManager tweens(scene);
  // Room for the full load is reserved before any tween is created.
  tweens.SetCapacity(COUNT, 50);

  // Objects two levels below the root, as on a UI layer; a mix of the motions the game uses.
  DisplayObject* layer = DisplayObject::Create("layer", scene.GetRoot());
  layer->SetLocalScale({0.01f, 0.01f, 1});
  for (int i = 0; i < COUNT; ++i) {
    DisplayObject* object = DisplayObject::Create("item", layer);
    object->SetLocalPosition({static_cast<float>(i % 100), static_cast<float>(i / 100), 0});
    // Durations run from 0.5 s to 0.999 s, so the loops do not all turn around on the same frame.
    const float time = 0.5f + 0.001f * static_cast<float>(i % 500);
    // Each of the five kinds gets 1,000 objects, and endless loops keep the load level throughout
    // the measurement.
    switch (i % 5) {
    case 0: Tweens::DOLocalMoveX(object, 200.0f, time).SetLoops(-1, eLoopType::TYPE_YOYO); break;
    case 1: Tweens::DOScale(object, 1.2f, time).SetLoops(-1, eLoopType::TYPE_YOYO); break;
    case 2: Tweens::DOMove(object, {1.0f, 2.0f, 0.0f}, time).SetLoops(-1, eLoopType::TYPE_YOYO); break;
    case 3:
      Tweens::DOFade(object->AddComponent<Image>(), 0.3f, time)
          .SetLoops(-1, eLoopType::TYPE_YOYO)
          .SetEase(eEase::TYPE_LINEAR);
      break;
    default:
      Tweens::DOPath(object, {{0.5f, 1.5f, 0.0f}, {1.0f, 3.0f, 0.0f}}, time, 10)
          .SetLoops(-1)
          .SetEase(eEase::TYPE_IN_QUAD);
      break;
    }
  }

  std::vector<double> micros;
  micros.reserve(FRAMES);
  for (int frame = 0; frame < FRAMES; ++frame) {
    Time::BeginFrame(FRAME);
    // Only Step lies between the two clock readings; advancing Time and storing the sample stay
    // outside.
    const auto begin = std::chrono::steady_clock::now();
    tweens.Step();
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
  }
  double sum = 0.0;
  for (double m : micros) {
    sum += m;
  }
  std::sort(micros.begin(), micros.end());
  // For 600 samples this is index 594, leaving five slower frames above it. No warm-up frames are
  // dropped here.
  const double p99 = micros[static_cast<size_t>(micros.size() * 0.99)];
  std::printf("running tweens: %d (moves, scales, world moves, fades, paths), %d frames\n", tweens.GetActiveCount(),
              FRAMES);
  std::printf("  per frame: mean %.1f us, p99 %.1f us, %.3f us per tween\n", sum / FRAMES, p99, sum / FRAMES / COUNT);
}

/// One frame of play-like traffic: shots along paths, hit shakes, pops, counters, delayed
/// returns bound to a life, and small sequences, all ending within about half a second.
void PlayFrame(int frame, std::vector<DisplayObject*>& objects, int* counter)
{
  for (int k = 0; k < 8; ++k) {
    // Each frame takes the next eight objects, so with 200 of them an object comes round again
    // every 25 frames.
    DisplayObject* object = objects[static_cast<size_t>((frame * 8 + k) % objects.size())];
    // The eight values of k cover every case once a frame. As 25 is one more than a multiple of 8,
    // an object gets the next kind on each return: object 0 has case 0 in frame 0 and case 1 in
    // frame 25.
    switch ((frame + k) % 8) {
    case 0:
      Tweens::DOPath(object, {{0.5f, 1.0f, 0.0f}, {2.0f, 4.0f, 0.0f}}, 0.5f, 10)
          .SetEase(eEase::TYPE_IN_QUAD)
          .OnComplete([object, counter] {
            object->SetActive(true);
            (*counter)++;
          });
      break;
    case 1: Tweens::DOShakePosition(object, 0.4f, 20.0f, 10, 90.0f, true); break;
    case 2:
      Tweens::DOLocalMoveY(object, 8.0f, 0.1f)
          .SetRelative()
          .SetEase(eEase::TYPE_OUT_CUBIC)
          .SetLoops(2, eLoopType::TYPE_YOYO);
      break;
    case 3:
      Tweens::DelayedCall(0.3f, [object, counter] { (*counter) += object->IsActiveSelf() ? 1 : 0; }).BindLife(object);
      break;
    case 4:
      // The target is fixed when the tween is created: a counter at 3 gives 13, even if other
      // callbacks change it meanwhile.
      Tweens::DOInt([counter] { return *counter; }, [counter](int v) { *counter = v; }, *counter + 10, 0.4f);
      break;
    case 5:
      Sequence::Create()
          .Append(Tweens::DOScale(object, 1.2f, 0.1f))
          .Append(Tweens::DOScale(object, 1.0f, 0.1f))
          .AppendCallback([object] {
            object->SetLocalScale({1, 1, 1});
          });
      break;
    case 6: Tweens::DOJump(object, {0.3f, 0.0f, 0.0f}, 1.0f, 1, 0.4f).SetRelative(); break;
    default: Tweens::DORotate(object, -360.0f, 0.4f).SetRelative().SetEase(eEase::TYPE_LINEAR); break;
    }
  }
}

void PlayAllocations()
{
  Time::Reset();
  Scene scene;
  TweenManager tweens(scene);
  tweens.SetCapacity(500, 50); // what the game reserves
  std::vector<DisplayObject*> objects;
  for (int i = 0; i < 200; ++i) {
    objects.push_back(DisplayObject::Create("effect", scene.GetRoot()));
  }
  int counter = 0;
  // The log's count is cumulative, so this baseline is subtracted at the end.
  const int64_t warnings = Log::GetCount(eLogLevel::TYPE_WARNING);

  // Returns the allocations made over a stretch of frames, including those from starting tweens.
  // Passing the first frame number lets the second stretch continue the rotation of objects and
  // kinds where the first stopped.
  auto run = [&](int first, int frames) {
    const int64_t before = allocation_counter::Count();
    for (int frame = first; frame < first + frames; ++frame) {
      PlayFrame(frame, objects, &counter);
      Time::BeginFrame(FRAME);
      tweens.Step();
    }
    return allocation_counter::Count() - before;
  };
  // Must run first: 120 frames are 2 s, four times the longest animation, so starts and finishes
  // overlap steadily before the second count begins.
  const long warm_up = run(0, 120);
  const long play = run(120, 1200);
  std::printf("play traffic within 500 tweens / 50 sequences: ~%d tweens running, 8 started per frame\n",
              tweens.GetActiveCount());
  std::printf("  heap allocations: %ld during the first 120 frames (warm-up), %ld in the next 1200 frames\n", warm_up,
              play);
  std::printf("  capacity warnings: %lld\n", static_cast<long long>(Log::GetCount(eLogLevel::TYPE_WARNING) - warnings));
}
} // namespace

int main()
{
  RunningTweensCost();
  PlayAllocations();
  return 0;
}
