#include "platform/pool/ObjectPool.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/layout/Layout.h"
#include "platform/pool/PoolList.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {
struct Mark : Component
{
  SORANO_COMPONENT(Mark)
};

// A scene with a pool whose one template, "Spark", comes from a template file of the fixture.
struct PoolFixture : ::testing::Test
{
  Scene scene;
  ObjectPool pool{scene};
  TweenManager tweens{scene};

  void SetUp() override
  {
    Time::Reset();
    const auto dir = std::filesystem::temp_directory_path() / "sorano_pool_test";
    std::filesystem::create_directories(dir / "Layout");
    std::ofstream(dir / "Layout" / "pool.json") << R"({"templates": {"Spark": {"scale": 2, "rotation": 15}}})";
    Paths::SetAssetDir(dir.string());
    Layout::RegisterEngineComponents();
    ASSERT_TRUE(Layout::LoadTemplates("Layout/pool.json"));
  }

  void Frame(float seconds = 1.0f / 60)
  {
    Time::BeginFrame(seconds);
    scene.Tick();
  }
};
} // namespace

TEST_F(PoolFixture, InstancesAreReusedAndFreeExactlyWhileInactive)
{
  pool.Prefill("Spark", 3);
  EXPECT_EQ(pool.GetInstanceCount("Spark"), 3);
  EXPECT_EQ(pool.GetActiveCount("Spark"), 0);

  DisplayObject* a = pool.Take("Spark", {1, 2, 0});
  DisplayObject* b = pool.Take("Spark");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsActiveSelf());
  EXPECT_NEAR(a->GetPosition().x, 1.0f, 1e-5f);
  EXPECT_NE(a, b);
  pool.Return(a);
  EXPECT_FALSE(a->IsActiveSelf());
  // Hiding an instance frees it too: the pool hands out whatever is inactive.
  b->SetActive(false);
  for (int i = 0; i < 3; ++i) {
    pool.Take("Spark");
  }
  EXPECT_EQ(pool.GetInstanceCount("Spark"), 3) << "three free instances served three takes";
  pool.Take("Spark");
  EXPECT_EQ(pool.GetInstanceCount("Spark"), 4) << "a fourth take makes a new instance";

  EXPECT_EQ(pool.Take("None"), nullptr);
  EXPECT_EQ(pool.Take("Unknown"), nullptr);
}

// Game code may destroy a taken instance (or the layer it was moved to); the pool must drop it
// rather than hand out an object that is scheduled to go or already freed.
TEST_F(PoolFixture, DestroyedInstancesAreNeverHandedOutAgain)
{
  pool.Prefill("Spark", 2);
  DisplayObject* doomed = pool.Take("Spark");
  DisplayObject::Destroy(doomed);
  for (int i = 0; i < 3; ++i) {
    DisplayObject* taken = pool.Take("Spark");
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken, doomed) << "take " << i << " handed out the destroyed instance";
    EXPECT_FALSE(taken->IsDestroyed());
  }
  EXPECT_EQ(pool.GetInstanceCount("Spark"), 3) << "one destroyed, one free, two made";

  // Destroyed along with a layer it was re-parented under, then freed at the end of the frame.
  DisplayObject* layer = DisplayObject::Create("layer", scene.GetRoot());
  DisplayObject* moved = pool.Take("Spark");
  moved->SetParent(layer, false);
  const ObjectId moved_id = moved->GetId();
  DisplayObject::Destroy(layer);
  Frame();
  const int live = pool.GetInstanceCount("Spark");
  EXPECT_EQ(live, 3);
  EXPECT_EQ(pool.GetActiveCount("Spark"), 3);
  DisplayObject* next = pool.Take("Spark");
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->GetId(), moved_id);
  EXPECT_EQ(pool.GetInstanceCount("Spark"), live + 1);
}

TEST_F(PoolFixture, ReturnRestoresTheRotationAndScaleItWasTakenWith)
{
  DisplayObject* parent = DisplayObject::Create("layer", scene.GetRoot());
  DisplayObject* spark = pool.Take("Spark");
  spark->SetParent(parent, false);
  spark->SetLocalScale({5, 0.1f, 1});
  spark->SetLocalRotation(-80.0f);
  pool.Return(spark);
  EXPECT_FLOAT_EQ(spark->GetLocalScale().x, 2.0f);
  EXPECT_FLOAT_EQ(spark->GetLocalScale().y, 2.0f);
  EXPECT_FLOAT_EQ(spark->GetLocalRotation(), 15.0f);
  EXPECT_EQ(spark->GetParent(), pool.GetRoot()) << "a returned instance leaves the layer it was lent to";
}

TEST_F(PoolFixture, AStaleDelayedReturnLeavesAReusedInstanceAlone)
{
  pool.Prefill("Spark", 1);
  DisplayObject* spark = pool.Take("Spark", {0, 0, 0}, 1.0f); // returns itself after 1 s
  const PoolHandle first_life = ObjectPool::GetHandle(spark);
  bool stale_call_ran = false;
  Tweens::DelayedCall(1.0f, [&] { stale_call_ran = true; }).BindLife(spark);

  Frame(0.5f);
  pool.Return(spark); // back early...
  DisplayObject* again = pool.Take("Spark");
  ASSERT_EQ(again, spark) << "...and handed out again for a new life";
  EXPECT_EQ(ObjectPool::Resolve(first_life), nullptr);

  Frame(0.6f); // the first life's return and call fall due now
  Frame();
  EXPECT_TRUE(again->IsActiveSelf()) << "the old return must not end the new life";
  EXPECT_FALSE(stale_call_ran) << "a call bound to the old life must not run";
  EXPECT_EQ(ObjectPool::Resolve(ObjectPool::GetHandle(again)), again);

  // The lifetime still works in the new life, on the game clock: a stopped clock holds it.
  pool.Return(again, 0.5f);
  Time::SetTimeScale(0.0f);
  Frame(1.0f);
  Frame(1.0f);
  EXPECT_TRUE(again->IsActiveSelf());
  Time::SetTimeScale(1.0f);
  Frame(0.3f);
  Frame(0.3f);
  EXPECT_FALSE(again->IsActiveSelf());
}

TEST_F(PoolFixture, AListByHandleReadsNullForAnInstanceInItsNextLife)
{
  pool.Prefill("Spark", 3);
  std::vector<Mark*> marks;
  PoolList<Mark> list;
  for (int i = 0; i < 3; ++i) {
    marks.push_back(pool.Take("Spark")->AddComponent<Mark>());
    list.push_back(marks.back());
  }
  // Still listed, the second goes back to the pool and out again: a stranger to the list now.
  pool.Return(marks[1]->GetObject());
  EXPECT_EQ(list[1], marks[1]) << "back in the pool, it is still in the life it was listed in";
  ASSERT_EQ(pool.Take("Spark"), marks[1]->GetObject());
  EXPECT_EQ(list[1], nullptr);
  EXPECT_EQ(list[0], marks[0]);
  EXPECT_EQ(list.back(), marks[2]);
  EXPECT_EQ(std::find(list.begin(), list.end(), marks[1]), list.end()) << "the new life is not found";

  // Erasing keeps the order of the others.
  list.erase(std::find(list.begin(), list.end(), marks[0]));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], nullptr);
  EXPECT_EQ(list[1], marks[2]);
}
