#pragma once
// What the game needs from an advertising SDK, as a small interface: a banner at the bottom of
// the screen and rewarded videos that load, can be shown with a reward callback, and tell when
// their full-screen content closed or failed. The desktop build fills it with our own house
// ads (HouseAdProvider); a phone build puts the publisher's SDK behind the same calls.
//
// Everything is called and calls back on the main thread. Callbacks are never run from inside
// the call that registers them; they arrive in a later frame.

#include <functional>
#include <memory>
#include <string>

/// What the viewer earned by watching a video to its end.
struct AdReward
{
  std::string type;
  double amount = 0.0;
};

/// A banner created for one ad unit, anchored at the bottom of the screen.
class AdBanner
{
public:
  virtual ~AdBanner() = default;
  /// Requests the banner's content; `on_loaded` runs when it arrived (never when it failed).
  virtual void LoadAd() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;

  std::function<void()> on_loaded;
};

/// A loaded rewarded video. Destroying it takes it off the screen and drops its callbacks.
class RewardedAd
{
public:
  using RewardCallback = std::function<void(const AdReward&)>;

  virtual ~RewardedAd() = default;
  /// True while the video can still be shown (it is shown at most once).
  virtual bool CanShowAd() const = 0;
  /// Puts the video on screen. `on_reward` runs once the viewer has earned the reward, while the
  /// video is still up; then, later, `on_closed` when the viewer closes it. A video that cannot
  /// play reports `on_failed` instead, and never the reward.
  virtual void Show(RewardCallback on_reward) = 0;

  std::function<void()> on_closed; ///< the full-screen content was closed
  std::function<void()> on_failed; ///< the full-screen content failed to show
};

class AdProvider
{
public:
  /// Completion of a rewarded-video load: a video, or none and the reason.
  using LoadCallback = std::function<void(std::unique_ptr<RewardedAd> ad, const std::string& error)>;

  virtual ~AdProvider() = default;
  /// Starts the SDK; its completion is not waited for.
  virtual void Initialize() = 0;
  /// A new banner for `unit_id` (not loaded yet); owned by the caller.
  virtual std::unique_ptr<AdBanner> CreateBanner(const std::string& unit_id) = 0;
  /// Requests a rewarded video for `unit_id`; `done` runs exactly once, in a later frame, unless
  /// the provider is destroyed first.
  virtual void LoadRewardedAd(const std::string& unit_id, LoadCallback done) = 0;
};
