#pragma once
// A started headless engine with the play screen's skeleton the presentation and window
// managers bind to: the three UI layers under a scaled canvas and the overlay image. Frames are
// 1/60 s; the generator is seeded.

#include "support/EngineTestUtil.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/layout/Layout.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/Image.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class PresentationFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    engine = test_util::MakeHeadlessEngine("presentation");
    ASSERT_NE(engine, nullptr);
    Random::Seed(20261223);
    Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
    Log::SetListener([this](eLogLevel level, std::string_view line) {
      if (level != eLogLevel::TYPE_INFO) {
        log_lines.emplace_back(line);
      }
    });

    screen = DisplayObject::Create("screen", engine->GetScene().GetRoot());
    DisplayObject* ui = DisplayObject::Create("ui", screen);
    ui->SetRect({});
    ui->AddComponent<CanvasScaler>();
    canvas = MakeLayer("canvas", ui);
    canvas_fw = MakeLayer("canvas_fw", ui);
    canvas_text = MakeLayer("canvas_text", ui);
    canvas_note = MakeLayer("canvas_note", ui);
    DisplayObject* overlay = MakeLayer("image_alpha", ui);
    image_alpha = overlay->AddComponent<Image>();
    image_alpha->color = {0.1f, 0.2f, 0.3f, 1.0f};
    overlay->SetActive(false);
    managers = DisplayObject::Create("managers", screen);
    Layout::SetScreenRoot(screen);
    screen->AwakeComponents();
    // One frame so that the canvas scaler has sized the UI before anything is placed on it.
    Frames(1);
  }

  void TearDown() override
  {
    Log::SetListener({});
    Layout::SetScreenRoot(nullptr);
    engine.reset();
    Time::Reset();
  }

  /// Adds a manager below the screen and runs its creation step.
  template <class T> T* AddManager()
  {
    T* manager = managers->AddComponent<T>();
    managers->AwakeComponents();
    return manager;
  }

  void Frames(int count) { test_util::StepFrames(*engine, count); }

  static DisplayObject* MakeLayer(const char* name, DisplayObject* parent)
  {
    DisplayObject* layer = DisplayObject::Create(name, parent);
    layer->StretchToParent();
    return layer;
  }

  std::unique_ptr<Engine> engine;
  DisplayObject* screen = nullptr;
  DisplayObject* canvas = nullptr;
  DisplayObject* canvas_fw = nullptr;
  DisplayObject* canvas_text = nullptr;
  DisplayObject* canvas_note = nullptr; ///< notes, over the windows
  DisplayObject* managers = nullptr;
  Image* image_alpha = nullptr;
  std::vector<std::string> log_lines; ///< warnings and errors written during the test
};
