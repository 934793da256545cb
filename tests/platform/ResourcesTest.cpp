#include "platform/render/Resources.h"

#include "support/EngineTestUtil.h"

#include <gtest/gtest.h>

// A sprite keeps its texture's handle; once the texture is freed and its slot reused by another
// picture, the old sprite must find nothing rather than the newcomer.
TEST(Resources, SpriteOfAnUnloadedPictureDrawsNothingEvenWhenItsSlotIsReused)
{
  auto engine = test_util::MakeHeadlessEngine("resources");
  ASSERT_NE(engine, nullptr);
  const Sprite first = Resources::LoadSprite("Image/Stage/1");
  ASSERT_FALSE(first.IsNone());
  ASSERT_NE(Resources::GetTexture(first.texture, false), nullptr);
  const size_t count = Resources::GetTextureCount();

  Resources::Unload("Image/Stage/1");
  EXPECT_EQ(Resources::GetTexture(first.texture, false), nullptr);
  EXPECT_EQ(Resources::GetTextureCount(), count - 1);

  const Sprite second = Resources::LoadSprite("Image/Stage/2");
  ASSERT_FALSE(second.IsNone());
  EXPECT_NE(second.texture, first.texture);
  EXPECT_EQ(Resources::GetTexture(first.texture, false), nullptr) << "the stale sprite found the new picture";
  EXPECT_EQ(Resources::GetTexture(first.texture, true), nullptr);
  EXPECT_EQ(Resources::GetTextureSize(first.texture).x, 0.0f);
  EXPECT_NE(Resources::GetTexture(second.texture, false), nullptr);

  // Loading the first picture again gives a new handle; the old one stays dead.
  const Sprite again = Resources::LoadSprite("Image/Stage/1");
  EXPECT_NE(again.texture, first.texture);
  EXPECT_EQ(Resources::GetTexture(first.texture, false), nullptr);
}

// A picture asked for ahead is decoded on the loader's thread and collected by LoadSprite; one
// that does not exist is still reported there, once, and gives none.
TEST(Resources, PicturesAskedForAheadLoadAsUsual)
{
  auto engine = test_util::MakeHeadlessEngine("resources_prefetch");
  ASSERT_NE(engine, nullptr);
  Resources::Prefetch("Image/Stage/3");
  Resources::Prefetch("Image/Stage/3"); // asking twice is harmless
  Resources::Prefetch("Image/Stage/no_such_stage");
  const Sprite ahead = Resources::LoadSprite("Image/Stage/3");
  ASSERT_FALSE(ahead.IsNone());
  EXPECT_EQ(ahead.GetPixelSize(), Vec2(270, 480));
  EXPECT_EQ(ahead.path, "Image/Stage/3");
  EXPECT_EQ(ahead.name, "3");
  EXPECT_NE(Resources::GetTexture(ahead.texture, false), nullptr);
  EXPECT_EQ(Resources::LoadSprite("Image/Stage/3").texture, ahead.texture) << "loaded once";

  const int64_t warnings = Log::GetCount(eLogLevel::TYPE_WARNING);
  EXPECT_TRUE(Resources::LoadSprite("Image/Stage/no_such_stage").IsNone());
  EXPECT_EQ(Log::GetCount(eLogLevel::TYPE_WARNING), warnings + 1);
}
