#include "platform/render/Resources.h"

#include "platform/core/Paths.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/CapturedImage.h"
#include "platform/render/Image.h"
#include "platform/render/PictureBackend.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "support/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// A sprite keeps its texture's handle; once the texture is freed and its slot reused by another
// picture, the old sprite must find nothing rather than the newcomer.
TEST(Resources, SpriteOfAnUnloadedPictureDrawsNothingEvenWhenItsSlotIsReused)
{
  auto engine = test_util::MakeHeadlessEngine("resources");
  ASSERT_NE(engine, nullptr);
  const Sprite first = Resources::LoadSprite("Image/Stage/11");
  ASSERT_FALSE(first.IsNone());
  ASSERT_NE(Resources::GetTexture(first.texture, false), nullptr);
  const size_t count = Resources::GetTextureCount();

  Resources::Unload("Image/Stage/11");
  EXPECT_EQ(Resources::GetTexture(first.texture, false), nullptr);
  EXPECT_EQ(Resources::GetTextureCount(), count - 1);

  const Sprite second = Resources::LoadSprite("Image/Stage/12");
  ASSERT_FALSE(second.IsNone());
  EXPECT_NE(second.texture, first.texture);
  EXPECT_EQ(Resources::GetTexture(first.texture, false), nullptr) << "the stale sprite found the new picture";
  EXPECT_EQ(Resources::GetTexture(first.texture, true), nullptr);
  EXPECT_EQ(Resources::GetTextureSize(first.texture).x, 0.0f);
  EXPECT_NE(Resources::GetTexture(second.texture, false), nullptr);

  // Loading the first picture again gives a new handle; the old one stays dead.
  const Sprite again = Resources::LoadSprite("Image/Stage/11");
  EXPECT_NE(again.texture, first.texture);
  EXPECT_EQ(Resources::GetTexture(first.texture, false), nullptr);
}

// A picture asked for ahead is decoded on the loader's thread and collected by LoadSprite; one
// that does not exist is still reported there, once, and gives none.
TEST(Resources, PicturesAskedForAheadLoadAsUsual)
{
  auto engine = test_util::MakeHeadlessEngine("resources_prefetch");
  ASSERT_NE(engine, nullptr);
  Resources::Prefetch("Image/Stage/13");
  Resources::Prefetch("Image/Stage/13"); // asking twice is harmless
  Resources::Prefetch("Image/Stage/no_such_stage");
  const Sprite ahead = Resources::LoadSprite("Image/Stage/13");
  ASSERT_FALSE(ahead.IsNone());
  EXPECT_EQ(ahead.GetPixelSize(), Vec2(270, 480));
  EXPECT_EQ(ahead.path, "Image/Stage/13");
  EXPECT_EQ(ahead.name, "13");
  EXPECT_NE(Resources::GetTexture(ahead.texture, false), nullptr);
  EXPECT_EQ(Resources::LoadSprite("Image/Stage/13").texture, ahead.texture) << "loaded once";

  const int64_t warnings = Log::GetCount(eLogLevel::TYPE_WARNING);
  EXPECT_TRUE(Resources::LoadSprite("Image/Stage/no_such_stage").IsNone());
  EXPECT_EQ(Log::GetCount(eLogLevel::TYPE_WARNING), warnings + 1);
}

namespace {
// A backdrop filling the screen: the returned call shows a sprite on it for a frame and gives the
// screen's pixels, to compare a picture's loads with each other.
std::function<std::vector<uint8_t>(const Sprite&)> BackdropShots(Engine& engine)
{
  DisplayObject* canvas = DisplayObject::Create("canvas", engine.GetScene().GetRoot());
  canvas->AddComponent<CanvasScaler>();
  canvas->AwakeComponents();
  DisplayObject* backdrop = DisplayObject::Create("backdrop", canvas);
  backdrop->SetRect({{0, 0}, {0.5f, 0.5f}, {0, 0}, {1, 1}});
  auto* picture = backdrop->AddComponent<Image>();
  return [&engine, picture](const Sprite& sprite) {
    picture->sprite = sprite;
    engine.StepFrame(1.0f / 60);
    CapturedImage image;
    EXPECT_TRUE(engine.Capture(image));
    return image.rgba;
  };
}

// Updates until the picture of `sprite` is in (the loader decodes it on its own thread); false
// after ten seconds.
bool WaitForArrival(const Sprite& sprite)
{
  for (int i = 0; i < 1000; ++i) {
    Resources::Update();
    if (Resources::GetTexture(sprite.texture, false) != nullptr) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}
} // namespace

// A change of backdrop puts the next picture into the texture of the one before: the screen must
// show the new picture exactly as a fresh load does, the old sprite must draw nothing, and the
// old path must load anew while the new one stays loaded once.
TEST(Resources, PictureLoadedInPlaceOfAnotherShowsAsAFreshLoad)
{
  auto engine = test_util::MakeHeadlessEngine("resources_in_place");
  ASSERT_NE(engine, nullptr);
  const auto shot = BackdropShots(*engine);
  const auto fresh = shot(Resources::LoadSprite("Image/Stage/12"));
  Resources::Unload("Image/Stage/12");

  const Sprite first = Resources::LoadSprite("Image/Stage/11");
  const auto before = shot(first);
  const size_t count = Resources::GetTextureCount();
  Resources::Prefetch("Image/Stage/12");
  const Sprite second = Resources::LoadSpriteInPlaceOf("Image/Stage/12", "Image/Stage/11");
  ASSERT_FALSE(second.IsNone());
  EXPECT_EQ(second.path, "Image/Stage/12");
  EXPECT_EQ(second.name, "12");
  EXPECT_EQ(second.GetPixelSize(), Vec2(270, 480));
  EXPECT_EQ(Resources::GetTextureCount(), count) << "a texture was made or lost";
  EXPECT_EQ(Resources::GetTexture(first.texture, false), nullptr) << "the old sprite still draws";
  EXPECT_EQ(Resources::LoadSprite("Image/Stage/12").texture, second.texture);
  const auto after = shot(second);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, fresh) << "the picture put in place differs from a fresh load";

  const Sprite again = Resources::LoadSprite("Image/Stage/11");
  EXPECT_NE(again.texture, first.texture);
  EXPECT_NE(Resources::GetTexture(again.texture, false), nullptr);
  // Without a loaded picture to take the place of, it is a plain load.
  const Sprite plain = Resources::LoadSpriteInPlaceOf("Image/Stage/13", "Image/Stage/no_such_stage");
  EXPECT_NE(Resources::GetTexture(plain.texture, false), nullptr);
}

// A large picture's texture made ahead, blank, is the one its load fills: the load makes no
// texture and the screen shows the picture exactly as a fresh load does; its picture is not kept.
// A reservation of a missing file is none; one unloaded before use gives its texture back.
TEST(Resources, ATextureReservedAheadIsFilledByTheLoadAndShowsAsAFreshLoad)
{
  auto engine = test_util::MakeHeadlessEngine("resources_reserved");
  ASSERT_NE(engine, nullptr);
  const auto shot = BackdropShots(*engine);
  const auto fresh = shot(Resources::LoadSprite("Image/Stage/12"));
  Resources::Unload("Image/Stage/12");

  const size_t count = Resources::GetTextureCount();
  Resources::ReserveTexture("Image/Stage/12");
  Resources::ReserveTexture("Image/Stage/12"); // asking twice is harmless
  Resources::ReserveTexture("Image/Stage/no_such_stage");
  EXPECT_EQ(Resources::GetTextureCount(), count + 1);
  Resources::Prefetch("Image/Stage/12");
  const Sprite loaded = Resources::LoadSprite("Image/Stage/12");
  ASSERT_FALSE(loaded.IsNone());
  ASSERT_TRUE(WaitForArrival(loaded));
  EXPECT_EQ(Resources::GetTextureCount(), count + 1) << "the load made a texture of its own";
  EXPECT_EQ(loaded.GetPixelSize(), Vec2(270, 480));
  EXPECT_EQ(shot(loaded), fresh) << "the reserved texture shows other pixels than a fresh load";
  EXPECT_EQ(Resources::GetTexture(loaded.texture, true), Resources::GetTexture(loaded.texture, false))
      << "a backdrop keeps no picture for a flash";
  Resources::ReserveTexture("Image/Stage/12");
  EXPECT_EQ(Resources::GetTextureCount(), count + 1) << "a loaded picture reserves nothing";

  Resources::ReserveTexture("Image/Stage/13");
  EXPECT_EQ(Resources::GetTextureCount(), count + 2);
  Resources::Unload("Image/Stage/13");
  EXPECT_EQ(Resources::GetTextureCount(), count + 1) << "the reservation's texture was kept";
  EXPECT_FALSE(Resources::LoadSprite("Image/Stage/13").IsNone());
}

// A reserved picture asked for ahead and taken while the loader still decodes it comes at once
// (the frame does not wait for the loader's thread) and draws nothing until Update puts the
// picture in; then it shows as a fresh load. Let go before it arrived, it is dropped safely.
TEST(Resources, APictureStillDecodingIsNotWaitedForAndArrivesLater)
{
  auto engine = test_util::MakeHeadlessEngine("resources_arriving");
  ASSERT_NE(engine, nullptr);
  const auto shot = BackdropShots(*engine);
  const auto empty = shot(Sprite{});
  const auto fresh = shot(Resources::LoadSprite("Image/Stage/14"));
  Resources::Unload("Image/Stage/14");

  const size_t count = Resources::GetTextureCount();
  Resources::ReserveTexture("Image/Stage/14");
  Resources::Prefetch("Image/Stage/14");
  const Sprite taken = Resources::LoadSprite("Image/Stage/14");
  ASSERT_FALSE(taken.IsNone());
  EXPECT_EQ(taken.GetPixelSize(), Vec2(270, 480));
  EXPECT_EQ(Resources::GetTextureCount(), count + 1) << "the reserved texture stands for it";
  if (Resources::GetTexture(taken.texture, false) == nullptr) {
    EXPECT_EQ(shot(taken), empty) << "a picture not in yet draws nothing";
  }
  ASSERT_TRUE(WaitForArrival(taken));
  EXPECT_EQ(shot(taken), fresh);
  EXPECT_EQ(Resources::LoadSprite("Image/Stage/14").texture, taken.texture) << "loaded once";

  // Let go while it may still be decoding: nothing is left behind, and it loads again.
  Resources::Unload("Image/Stage/14");
  Resources::ReserveTexture("Image/Stage/15");
  Resources::Prefetch("Image/Stage/15");
  Resources::LoadSprite("Image/Stage/15");
  Resources::Unload("Image/Stage/15");
  for (int i = 0; i < 100; ++i) {
    Resources::Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(Resources::GetTextureCount(), count);
  const Sprite again = Resources::LoadSprite("Image/Stage/15");
  ASSERT_FALSE(again.IsNone());
  EXPECT_NE(Resources::GetTexture(again.texture, false), nullptr);
}

// The size a PNG declares is read from its header alone; anything else is refused.
TEST(Resources, APicturesSizeIsReadFromItsHeaderOnlyForAWholePngHeader)
{
  auto engine = test_util::MakeHeadlessEngine("png_size"); // for the asset folder
  ASSERT_NE(engine, nullptr);
  const std::string dir = test_util::MakeTempDir("png_size");
  const std::string png = Paths::Asset("Image/Stage/12.png");
  std::ifstream in(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 24u);
  const auto write = [&](const std::string& name, const std::string& content) {
    std::ofstream(dir + "/" + name, std::ios::binary) << content;
    return dir + "/" + name;
  };
  std::string not_header = bytes.substr(0, 24);
  not_header.replace(12, 4, "IDAT");
  const struct
  {
    std::string file;
    bool ok;
  } cases[] = {
      {png, true},
      {write("short.png", bytes.substr(0, 23)), false},
      {write("no_header.png", not_header), false},
      {write("text.png", "not a picture at all, long enough to be read"), false},
      {dir + "/missing.png", false},
  };
  for (const auto& c : cases) {
    int w = -1;
    int h = -1;
    EXPECT_EQ(PictureBackend::ReadSize(c.file, w, h), c.ok) << c.file;
    if (c.ok) {
      EXPECT_EQ(w, 270);
      EXPECT_EQ(h, 480);
    }
  }
}

// A flash made ahead is there at the first hit and made once; it follows a refresh of the
// picture's pixels; a stale handle or a texture of no picture gets none.
TEST(Resources, FlashMadeAheadIsKeptAndFollowsThePicture)
{
  auto engine = test_util::MakeHeadlessEngine("resources_flash");
  ASSERT_NE(engine, nullptr);
  const Sprite enemy = Resources::LoadSprite("Image/Enemy/1");
  ASSERT_FALSE(enemy.IsNone());
  const int64_t made = Resources::GetWhiteMadeCount();
  ASSERT_TRUE(Resources::MakeWhite(enemy.texture));
  EXPECT_EQ(Resources::GetWhiteMadeCount(), made + 1);
  NativeTexture* flash = Resources::GetTexture(enemy.texture, true);
  ASSERT_NE(flash, nullptr);
  EXPECT_NE(flash, Resources::GetTexture(enemy.texture, false));
  EXPECT_TRUE(Resources::MakeWhite(enemy.texture)) << "asked twice";
  EXPECT_EQ(Resources::GetWhiteMadeCount(), made + 1);

  const Vec2 size = Resources::GetTextureSize(enemy.texture);
  const std::vector<uint8_t> rgba(static_cast<size_t>(size.x * size.y * 4), 128);
  ASSERT_TRUE(Resources::UpdateTexture(enemy.texture, rgba.data()));
  EXPECT_EQ(Resources::GetTexture(enemy.texture, true), flash) << "the flash was dropped with its picture gone";
  EXPECT_EQ(Resources::GetWhiteMadeCount(), made + 1);

  const uint32_t blank = Resources::AddBlankTexture(4, 4);
  EXPECT_FALSE(Resources::MakeWhite(blank));
  Resources::Unload("Image/Enemy/1");
  EXPECT_FALSE(Resources::MakeWhite(enemy.texture));
  EXPECT_EQ(Resources::GetTexture(enemy.texture, true), nullptr);
  Resources::FreeTexture(blank);
}
