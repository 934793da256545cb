// The rewarded videos and the banner as the continue and result windows use them: presses with
// no video in stock, a video watched to its reward and closed, one closed early, one that fails,
// all on our house-ad provider in the mode a test asks for.

#include "support/GameTestUtil.h"

#include "app/SelfPlayAds.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Time.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "services/AdmobManager.h"
#include "services/HouseAdProvider.h"
#include "services/HouseBanner.h"
#include "services/HouseRewardedAd.h"
#include "services/ScriptHouseBanner.h"
#include "services/ScriptHouseMovie.h"

namespace {
using test_util::GameFixture;

// Each test must call Start before anything else. The engine, ads and provider do not exist until
// then, because the ad mode has to be chosen before the engine is made.
class AdsTest : public GameFixture
{
protected:
  // Settings are filled in first and the base SetUp runs after them, since it makes the engine
  // from those settings. A mode set after that call would come too late for the start-up load.
  void Start(eAdMode mode)
  {
    // The network answers as the test says, through the probe the engine is made with.
    settings.network.probe = [this] { return reachable; };
    settings.ads.mode = mode;
    GameFixture::SetUp();
    ads = AdmobManager::Instance;
    ASSERT_NE(ads, nullptr);
    provider = static_cast<HouseAdProvider*>(ads->GetProvider());
  }
  // The framework calls SetUp before the test body, when no mode is known yet. It is left empty so
  // that the engine is made once, from Start.
  void SetUp() override {}
  void TearDown() override { GameFixture::TearDown(); }

  /// A press of a video button at the launcher's height, as the windows pass it.
  void Press()
  {
    // The two counters tell the moments apart: rewards rises when the reward is reported, granted
    // 0.3 s of game time later. While the time scale is 0, rewards can be 1 with granted still 0.
    ads->ShowMovieAd({0.5f, 1.0f, 0.0f}, [this](const AdReward&) {
      ++rewards;
      // What both windows do with the grant: a short game-time wait before acting on it.
      Tweens::DelayedCall(0.3f, [this] { ++granted; });
    });
  }
  int Notes() const { return ActiveCount("TextError"); }
  ScriptHouseMovie* Movie() const
  {
    // The cast relies on the house provider having made the ad. With no video in stock the pointer
    // is null and so is the result.
    auto* video = static_cast<HouseRewardedAd*>(ads->rewardedAd.get());
    return video != nullptr ? video->GetMovie() : nullptr;
  }
  void WaitForVideo()
  {
    // Stepping single frames stops on the very frame the video arrives. The limit of 600 turns a
    // load that never lands into a failure instead of an endless loop.
    for (int i = 0; i < 600 && ads->rewardedAd == nullptr; ++i) {
      Step(1);
    }
    ASSERT_NE(ads->rewardedAd, nullptr) << "no video arrived";
  }
  bool AudioPaused() const { return AudioDevice::Get()->IsPaused(); }

  AdmobManager* ads = nullptr;
  HouseAdProvider* provider = nullptr;
  int rewards = 0;
  int granted = 0;
  // The probe reads this at every call, so a test can cut the network after Start.
  bool reachable = true;
};

TEST_F(AdsTest, TwoPressesHalfASecondApartWithNoVideoGiveOneNoteAndOneLoad)
{
  Start(eAdMode::TYPE_NEVER);
  StepSeconds(1.2f); // the start-up load has failed by now
  ASSERT_FALSE(ads->is_load);
  // The start-up load is the first of the count, so every number checked in these tests includes
  // it.
  ASSERT_EQ(provider->GetLoadCount(), 1);

  Press();
  EXPECT_EQ(Notes(), 1);
  EXPECT_TRUE(ads->is_wait);
  EXPECT_TRUE(ads->is_load);
  // Half a second is inside the 1 s during which is_wait blocks the buttons.
  StepSeconds(0.5f);
  Press();
  Step(1);
  EXPECT_EQ(Notes(), 1) << "the second press must be ignored";
  // One load from start-up and one from the first press; a third would mean the blocked press got
  // through.
  EXPECT_EQ(provider->GetLoadCount(), 2);
  // 0.5 s, one frame and 0.6 s add up to a little over 1.1 s since the first press, just past the
  // wait.
  StepSeconds(0.6f);
  EXPECT_FALSE(ads->is_wait) << "1 s of game time after the first press the buttons work again";
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, APressAfterTheWaitWhileTheLoadIsInFlightNotesAgainWithoutASecondLoad)
{
  Start(eAdMode::TYPE_SLOW);
  ASSERT_TRUE(ads->is_load);
  Press();
  EXPECT_EQ(Notes(), 1);
  // Long enough for the 1 s button wait to end and the note to fade, yet the slow load is still in
  // flight. The next press is therefore accepted and meets is_load already set.
  StepSeconds(1.5f);
  ASSERT_EQ(Notes(), 0) << "the first note has faded";
  Press();
  EXPECT_EQ(Notes(), 1) << "a second note";
  EXPECT_EQ(provider->GetLoadCount(), 1) << "no second load while one is in flight";
  EXPECT_TRUE(ads->is_load);
}

TEST_F(AdsTest, WithoutNetworkNoLoadIsTriedAndThePressStillNotes)
{
  Start(eAdMode::TYPE_READY);
  reachable = false;
  // Emptying the stock makes the press take the path without a video, where it would otherwise
  // start a load.
  ads->rewardedAd.reset();
  Press();
  EXPECT_EQ(Notes(), 1);
  EXPECT_FALSE(ads->is_load);
  // The one load counted was begun in Start, while the network still answered.
  EXPECT_EQ(provider->GetLoadCount(), 1);
}

TEST_F(AdsTest, RewardEarnedThenClosedTheCallersWaitEndsOnlyAfterTheClose)
{
  Start(eAdMode::TYPE_READY);
  WaitForVideo();
  Press();
  Step(1);
  ScriptHouseMovie* movie = Movie();
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(Time::GetTimeScale(), 0.0f);
  EXPECT_TRUE(AudioPaused());
  EXPECT_TRUE(movie->IsSoundPlaying()) << "the video's own sound plays through the pause";

  // Stops about a second before the end, where neither the reward nor the close button may have
  // appeared.
  StepSeconds(ScriptHouseMovie::MOVIE_TIME - 1.0f);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(movie->button_movie_close->GetObject()->IsActiveInHierarchy());
  // Goes about 0.1 s past the end of the video, which brings both.
  StepSeconds(1.1f);
  EXPECT_EQ(rewards, 1) << "earned while the video is still up";
  ASSERT_TRUE(movie->button_movie_close->GetObject()->IsActiveInHierarchy());
  // Two seconds are far more than the 0.3 s the caller waits, so only the stopped game clock can
  // hold granted at 0.
  StepSeconds(2.0f);
  EXPECT_EQ(granted, 0) << "the game clock stands while the video is up";

  Tap(movie->button_movie_close->GetObject()->GetPosition().XY());
  EXPECT_EQ(Time::GetTimeScale(), 1.0f);
  EXPECT_FALSE(AudioPaused());
  EXPECT_FALSE(ads->IsShowing());
  // The caller's wait starts counting only now: 0.2 s is short of 0.3 s, and the second 0.2 s
  // makes 0.4 s and passes it.
  StepSeconds(0.2f);
  EXPECT_EQ(granted, 0);
  StepSeconds(0.2f);
  EXPECT_EQ(granted, 1) << "0.3 s of game time after the close";
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(provider->GetLoadCount(), 2) << "the next video is fetched after every close";
}

// What the viewer sees of a video: every shown element's position, picture and text, in order.
std::string Showing(const DisplayObject* o)
{
  // Returning here leaves out the children too, so a change below a hidden element makes no
  // difference to the comparison.
  if (!o->IsActiveSelf()) {
    return o->GetName() + " hidden\n"; // nothing of it is seen
  }
  std::string out = o->GetName() + " ";
  const Vec3 p = o->GetLocalPosition();
  out += std::to_string(p.x) + "," + std::to_string(p.y);
  if (const Text* text = o->GetComponent<Text>()) {
    out += " \"" + text->GetText() + "\"";
  }
  if (const Image* image = o->GetComponent<Image>()) {
    out += " " + std::string(image->sprite.path.c_str()) + " " + image->sprite.name.c_str();
  }
  out += "\n";
  // Children follow their parent in child order, so two texts match only if the shown elements
  // also come in the same order.
  for (size_t i = 0; i < o->GetChildCount(); ++i) {
    out += Showing(o->GetChild(i));
  }
  return out;
}

TEST_F(AdsTest, ASecondVideoPlaysFromTheBeginningAsTheFirstDid)
{
  Start(eAdMode::TYPE_READY);
  std::string first_start;
  std::string first_late;
  // Both rounds take the same steps between press and snapshot. Anything left over from the first
  // video, such as a moved ball or a running countdown, would show as a difference in the second.
  for (int showing = 0; showing < 2; ++showing) {
    WaitForVideo();
    Press();
    Step(1);
    ScriptHouseMovie* movie = Movie();
    ASSERT_NE(movie, nullptr);
    const std::string start = Showing(movie->GetObject());
    StepSeconds(ScriptHouseMovie::MOVIE_TIME - 2.0f); // balls dropped and merged, the boss up
    const std::string late = Showing(movie->GetObject());
    // Together with the step above this ends about 0.1 s after the video does, when the close
    // button can be tapped.
    StepSeconds(2.1f);
    ASSERT_TRUE(movie->IsEarned());
    Tap(movie->button_movie_close->GetObject()->GetPosition().XY());
    ASSERT_EQ(Movie(), nullptr);
    if (showing == 0) {
      first_start = start;
      first_late = late;
      // The comparison alone would pass if both videos began equally wrong, so the first one is
      // tied to its full countdown.
      EXPECT_NE(start.find("報酬獲得まで あと 15 秒"), std::string::npos) << start;
      continue;
    }
    EXPECT_EQ(start, first_start);
    EXPECT_EQ(late, first_late);
  }
  EXPECT_EQ(rewards, 2);
}

TEST_F(AdsTest, ClosedEarlyGrantsNothingAndTheNextVideoIsLoading)
{
  Start(eAdMode::TYPE_NORMAL);
  WaitForVideo();
  Press();
  StepSeconds(5.0f);
  ASSERT_NE(Movie(), nullptr);
  // Escape stands in for closing the video before its reward is earned.
  engine->GetInput().PushKey(eKey::TYPE_ESCAPE);
  Step(1);
  EXPECT_EQ(Movie(), nullptr);
  EXPECT_EQ(ads->rewardedAd, nullptr);
  EXPECT_TRUE(ads->is_load);
  EXPECT_EQ(Time::GetTimeScale(), 1.0f);
  EXPECT_FALSE(AudioPaused());
  // A full video length more shows that the closed video pays nothing late, and gives the next
  // load time to land.
  StepSeconds(ScriptHouseMovie::MOVIE_TIME);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(granted, 0);
  EXPECT_NE(ads->rewardedAd, nullptr) << "the next video arrived";
}

TEST_F(AdsTest, AVideoThatFailsToShowRestoresClockAndSoundAndLoadsTheNext)
{
  Start(eAdMode::TYPE_FAIL);
  WaitForVideo();
  Press();
  EXPECT_EQ(Time::GetTimeScale(), 0.0f);
  Step(2);
  EXPECT_EQ(Time::GetTimeScale(), 1.0f);
  EXPECT_FALSE(AudioPaused());
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_EQ(provider->GetLoadCount(), 2);
  // Longer than the caller's 0.3 s wait, so a wrongly given reward would have reached granted as
  // well.
  StepSeconds(1.0f);
  EXPECT_EQ(rewards + granted, 0);
}

TEST_F(AdsTest, TheSelfPlayBotWatchesAVideoToItsRewardAndClosesIt)
{
  Start(eAdMode::TYPE_READY);
  WaitForVideo();
  Press();
  Step(1);
  int frames = 0;
  // The bot acts once per frame and returns false when there is no more video to watch. The cap of
  // 1200 frames, 20 s at 60 a second, ends the loop if it never closes one.
  while (SelfPlayAds::WatchVideo(*engine) && frames < 20 * 60) {
    Step(1);
    ++frames;
  }
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_EQ(rewards, 1);
  // A lower bound shows that the bot stayed to the end. The 2 frames of slack cover the one
  // stepped before the loop and rounding.
  EXPECT_GE(frames, static_cast<int>(ScriptHouseMovie::MOVIE_TIME * 60.0f) - 2);
  EXPECT_EQ(Time::GetTimeScale(), 1.0f);
}

TEST_F(AdsTest, TheBannerShowsOnceLoadedAndTurnsOnTheRealClock)
{
  Start(eAdMode::TYPE_READY);
  auto* banner = static_cast<HouseBanner*>(ads->bannerView.get());
  ASSERT_NE(banner, nullptr);
  StepSeconds(HouseAdProvider::BANNER_LOAD_TIME + 0.1f);
  DisplayObject* view = banner->GetView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsActiveInHierarchy());
  auto* turner = view->GetComponent<ScriptHouseBanner>();
  // With a single design there would be no turn to observe.
  ASSERT_GE(turner->designs.size(), 2u);
  // The captions are live text over the picture, and turn with it.
  const auto caption = [turner] {
    return Layout::Require<Text>(turner->image_banner->GetObject(), "text_title")->GetText();
  };
  EXPECT_EQ(caption(), "ソラノタマ");
  // With the game clock stopped, only a banner that runs on real time can reach the second design.
  Time::SetTimeScale(0.0f);
  StepSeconds(ScriptHouseBanner::SHOW_TIME + ScriptHouseBanner::FADE_TIME + 0.1f);
  EXPECT_EQ(turner->GetIndex(), 1);
  EXPECT_EQ(caption(), "ボスをたおせ！");
  Time::SetTimeScale(1.0f);
  ads->HideBannerAd();
  EXPECT_FALSE(view->IsActiveSelf());
}
} // namespace
