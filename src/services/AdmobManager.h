#pragma once
// The single owner of advertising: a banner at the bottom of the screen for the whole life of the
// application, and one rewarded video kept loaded in advance for the continue window and the
// result window's bonus. While a video is on screen the game clock stands still (time scale 0)
// and every sound is paused; both come back when the video closes or fails. Without a video in
// stock the pressed button gets a floating note and a new video is fetched.
//
// The SDK behind it is an AdProvider: our house ads unless a test or a phone build hands another
// to the manager as it is made.

#include "platform/core/Types.h"
#include "platform/scene/Manager.h"
#include "services/AdProvider.h"

#include <functional>
#include <memory>
#include <string>

/// How the house ads answer, for tests and the self-play bot (command line `--ads MODE`).
enum class eAdMode
{
  TYPE_NORMAL = 0, ///< a video loads in about a second and plays to its end
  TYPE_READY = 1,  ///< a video loads at once, every time
  TYPE_NEVER = 2,  ///< every video load fails
  TYPE_FAIL = 3,   ///< videos load but fail as they are shown
  TYPE_SLOW = 4,   ///< a video takes several seconds to load
};

/// The ad settings: the publisher's unit identifiers and the house ads' mode.
struct AdSettings
{
  std::string android_banner = "house-banner";
  std::string android_reward = "house-reward";
  std::string ios_banner = "house-banner";
  std::string ios_reward = "house-reward";
  eAdMode mode = eAdMode::TYPE_NORMAL;

  /// The mode named on the command line ("normal", "ready", "never", "fail", "slow").
  static bool ParseMode(const std::string& name, eAdMode& out);
};

class AdmobManager : public Manager<AdmobManager>
{
public:
  SORANO_COMPONENT(AdmobManager)
  using RewardCallback = RewardedAd::RewardCallback;
  using ProviderFactory = std::function<std::unique_ptr<AdProvider>(const AdSettings& settings)>;

  static constexpr const char* NO_STOCK_TEXT = "動画の在庫がありません\nしばらくお待ちください";
  /// Game seconds after a request without a video during which further requests are ignored.
  static constexpr float WAIT_TIME = 1.0f;

  /// The unit identifiers and the house ads' mode, fixed for this manager's life; `provider`
  /// makes the SDK in place of the house ads (empty: the house ads). The composition root hands
  /// them over from the game's settings.
  explicit AdmobManager(AdSettings settings = {}, ProviderFactory provider = {});
  const AdSettings& GetSettings() const { return m_settings; }

  /// Registers the single instance, starts the SDK, the banner and the first video load.
  void Awake() override;
  ~AdmobManager() override;

  /// Shows the rewarded video when one is ready (clock stopped, sound paused), otherwise the
  /// no-stock note at `button_position` (world position of the pressed button) and a new load.
  /// `callback` runs once the reward is earned, while the video is still up; a video closed
  /// early never calls it. Ignored for 1 s of game time after a request that found no video.
  void ShowMovieAd(Vec3 button_position, RewardCallback callback);
  /// Shows or hides the banner when it exists.
  void ShowBannerAd();
  void HideBannerAd();
  /// Creates the banner for Android_Banner and requests its content (at start-up).
  void InitBannerAd();
  /// Loads a rewarded video unless one is loading or there is no network.
  void InitRewardAd();

  /// The SDK in use; owned here.
  AdProvider* GetProvider() const { return m_provider.get(); }
  /// True while a video is on screen.
  bool IsShowing() const { return m_showing; }

  std::string Android_Banner;
  std::string Android_Reward;
  std::string iOS_Banner;
  std::string iOS_Reward;
  std::unique_ptr<AdBanner> bannerView;
  std::unique_ptr<RewardedAd> rewardedAd;
  bool is_load = false; ///< a video load is in flight
  bool is_wait = false; ///< a request found no video less than 1 s ago

private:
  void OnAdClosed();

  AdSettings m_settings;
  ProviderFactory m_provider_factory;
  std::unique_ptr<AdProvider> m_provider;
  bool m_showing = false;
  uint32_t m_load_generation = 0; // a load completing for a manager that moved on is dropped
};
