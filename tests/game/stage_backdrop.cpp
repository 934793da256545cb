// The stage backdrop's layers: the first stages' middle distance and foreground over the far
// picture, sinking as the floors of a stage are climbed, gone where a stage has none and back
// when the climb comes round to the first stages again; each window takes the pictures of its
// shape and size.

#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "support/GameTestUtil.h"

using namespace test_util;

namespace {

class StageBackdropTest : public GameFixture
{
protected:
  Image* Layer(const char* name) { return Layout::Require<Image>(Layout::GetScreenRoot(), name); }
  // Shows the floor's stage at once, as a run's start does, and climbs to the floor.
  void GoTo(int floor)
  {
    DataManager::Instance->floor = floor;
    GameManager::Instance->ChangeStage(true);
    GameManager::Instance->UpdateFloor();
    StepSeconds(1.0f);
  }
  float Y(Image* image) { return image->GetObject()->GetLocalPosition().y; }
};

class WideStageBackdropTest : public StageBackdropTest
{
protected:
  WideStageBackdropTest() { width = 1280, height = 720; }
};

class FullSizeStageBackdropTest : public StageBackdropTest
{
protected:
  FullSizeStageBackdropTest() { width = 1080, height = 1920; }
};

} // namespace

TEST_F(StageBackdropTest, LayersSinkAsTheFloorsOfAStageAreClimbed)
{
  StartRun();
  Image* mid = Layer("image_stage_mid");
  Image* near = Layer("image_stage_near");
  GoTo(1);
  EXPECT_EQ(GameManager::Instance->image_stage->sprite.path, "Image/StageSmall/1") << "a 540 × 960 window";
  EXPECT_EQ(mid->sprite.path, "Image/StageLayer/1_mid_small");
  EXPECT_EQ(near->sprite.path, "Image/StageLayer/1_near_small");
  ASSERT_TRUE(near->GetObject()->IsActiveInHierarchy());
  EXPECT_EQ(Y(mid), 0.0f);
  EXPECT_EQ(Y(near), 0.0f);

  GoTo(6);
  EXPECT_LT(Y(near), Y(mid)) << "the foreground sinks faster than the middle distance";
  EXPECT_LT(Y(mid), 0.0f);
  const float near_at_6 = Y(near);
  GoTo(10);
  EXPECT_LT(Y(near), near_at_6);
  EXPECT_LE(Y(near), -near->GetObject()->GetRectSize().y * 0.99f) << "gone by the stage's last floor";

  GoTo(11);
  EXPECT_EQ(near->sprite.path, "Image/StageLayer/2_near_small");
  EXPECT_EQ(Y(near), 0.0f) << "a new place starts from its ground";

  GoTo(71);
  EXPECT_EQ(GameManager::Instance->image_stage->sprite.path, "Image/Stage/8");
  EXPECT_FALSE(mid->GetObject()->IsActiveInHierarchy()) << "stage 8 is a sky without layers";
  EXPECT_FALSE(near->GetObject()->IsActiveInHierarchy());
  GoTo(241);
  EXPECT_EQ(GameManager::Instance->image_stage->sprite.path, "Image/StageSmall/1");
  EXPECT_TRUE(near->GetObject()->IsActiveInHierarchy());
  EXPECT_EQ(near->sprite.path, "Image/StageLayer/1_near_small");
}

TEST_F(WideStageBackdropTest, AWideWindowShowsTheWidePictures)
{
  StartRun();
  GoTo(1);
  EXPECT_EQ(GameManager::Instance->image_stage->sprite.path, "Image/StageWide/1");
  EXPECT_EQ(Layer("image_stage_mid")->sprite.path, "Image/StageLayer/1_mid_wide");
  EXPECT_EQ(Layer("image_stage_near")->sprite.path, "Image/StageLayer/1_near_wide");
  GoTo(71);
  EXPECT_EQ(GameManager::Instance->image_stage->sprite.path, "Image/Stage/8") << "no wide picture: the tall one";
}

TEST_F(FullSizeStageBackdropTest, AFullSizeWindowShowsTheFullSizePictures)
{
  StartRun();
  GoTo(1);
  EXPECT_EQ(GameManager::Instance->image_stage->sprite.path, "Image/Stage/1");
  EXPECT_EQ(GameManager::Instance->image_stage->sprite.GetPixelSize(), Vec2(1080, 1920));
  EXPECT_EQ(Layer("image_stage_near")->sprite.path, "Image/StageLayer/1_near");
}
