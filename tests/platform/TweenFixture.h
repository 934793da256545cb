#pragma once
// A headless scene with its TweenManager, stepped at 64 frames per second: 1/64 s is exact in
// binary, so "after 32 frames" is exactly half a second and timings can be checked to the frame.

#include "platform/core/Time.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

class TweenFixture : public ::testing::Test
{
protected:
  static constexpr float FRAME = 1.0f / 64.0f;

  TweenFixture() { Time::Reset(); }
  ~TweenFixture() override { Time::Reset(); }

  void Frames(int count, float real_seconds = FRAME)
  {
    for (int i = 0; i < count; ++i) {
      Time::BeginFrame(real_seconds);
      scene.Tick();
    }
  }

  DisplayObject* MakeObject(const char* name = "object", DisplayObject* parent = nullptr)
  {
    return DisplayObject::Create(name, parent != nullptr ? parent : scene.GetRoot());
  }

  Scene scene;
  TweenManager tweens{scene};
};
