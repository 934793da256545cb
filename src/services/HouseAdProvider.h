#pragma once
// Our own ads behind the ad SDK's calls, for a build without the publisher's SDK: the banner
// shows the game's own banner designs, rotating, in the room the play screen keeps at its
// bottom; a rewarded video is a 15 s piece of the game's creatures and balls drawn by the
// engine (ScriptHouseMovie). Loads and notifications arrive in later frames on the real clock,
// as an SDK's would, so "loading" and "held" are real states for the manager.
//
// The mode (command line `--ads`) makes the provider answer as a test needs. Owned by the
// AdmobManager; everything it made stops calling back once it is destroyed.

#include "platform/audio/AudioClip.h"
#include "platform/core/InlineFunction.h"
#include "platform/scene/DisplayObject.h"
#include "services/AdProvider.h"
#include "services/AdmobManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HouseRewardedAd;

class ScriptHouseMovie;

class HouseAdProvider : public AdProvider
{
public:
  /// Real seconds a video load takes, normally and in the slow mode.
  static constexpr float LOAD_TIME = 1.0f;
  static constexpr float SLOW_LOAD_TIME = 6.0f;
  /// Real seconds the banner's content takes to arrive.
  static constexpr float BANNER_LOAD_TIME = 0.3f;
  /// The folder of the banner designs and the video's soundtrack.
  static constexpr const char* BANNER_FOLDER = "Image/Ads/";
  static constexpr const char* SOUNDTRACK = "Audio/BGM/bgm_play3";
  /// Real seconds after Initialize at which the video view's backdrop, its largest picture, is
  /// asked of the picture loader's thread, and then at which it becomes a texture: while the
  /// title is up, not at start-up.
  static constexpr float BACKDROP_ASK_TIME = 0.1f;
  static constexpr float BACKDROP_TAKE_TIME = 0.4f;

  explicit HouseAdProvider(eAdMode mode);
  ~HouseAdProvider() override;

  void Initialize() override;
  std::unique_ptr<AdBanner> CreateBanner(const std::string& unit_id) override;
  void LoadRewardedAd(const std::string& unit_id, LoadCallback done) override;

  /// Runs `action` once `seconds` of real time have passed, and never in this frame; dropped
  /// when this provider goes first. Actions must check that what they touch still lives.
  void Post(float seconds, InlineFunction<void()> action);
  /// Runs the actions that are due. Called once per frame by the provider's clock object.
  void Step(float real_seconds);

  eAdMode GetMode() const { return m_mode; }
  /// Video loads requested so far.
  int GetLoadCount() const { return m_load_count; }
  /// The videos' soundtrack (one of the game's music clips, decoded whole so that it plays
  /// through the global pause); loaded with the video's view at Initialize, none without an
  /// audio device.
  const AudioClip& GetSoundtrack();
  /// Where the provider's pictures go: the screen's root, or the scene's without a screen.
  static DisplayObject* GetScreen();

  /// The video's view (Layout/ad_movie.json with its bound ScriptHouseMovie), built once at
  /// Initialize and lent to one video at a time, hidden; null while it is lent or when it could
  /// not be built. The borrower gives it back with ReturnMovieView (the provider destroys it
  /// with itself).
  DisplayObject* BorrowMovieView();
  void ReturnMovieView(DisplayObject* view);
  /// Builds a video's view over the screen, hidden, or logs why not and returns null.
  static DisplayObject* BuildMovieView();

private:
  /// The built video view's piece while nobody borrows it, else null.
  ScriptHouseMovie* GetIdleMovie();

  struct Pending
  {
    float seconds_left = 0.0f;
    int64_t frame = 0;             // the frame it was posted in
    InlineFunction<void()> action; // a load's callback fits inside: posting allocates nothing
  };

  eAdMode m_mode;
  AudioClip m_soundtrack;
  bool m_soundtrack_loaded = false;
  int m_load_count = 0;
  ObjectId m_clock;
  ObjectId m_movie_view;
  bool m_movie_lent = false;
  std::vector<Pending> m_pending;
  std::vector<Pending> m_due;                 // reused each step
  std::unique_ptr<HouseRewardedAd> m_next_ad; // the video the pending load hands out
};
