#pragma once
// A loaded house video: shown once, as a full-screen ScriptHouseMovie over the whole screen.
// The reward is earned when the movie's countdown ends; closing it earlier earns nothing. In the
// provider's fail mode it reports a failure instead of showing.

#include "platform/scene/DisplayObject.h"
#include "services/AdProvider.h"

#include <memory>

class HouseAdProvider;
class ScriptHouseMovie;

class HouseRewardedAd : public RewardedAd
{
public:
  /// `provider` must outlive the video (the manager owns both).
  explicit HouseRewardedAd(HouseAdProvider& provider);
  /// Takes the movie off the screen if it is still up; no callback runs afterwards.
  ~HouseRewardedAd() override;

  bool CanShowAd() const override { return !m_shown; }
  void Show(RewardCallback on_reward) override;

  /// The movie on screen, or null when none is up.
  ScriptHouseMovie* GetMovie() const;

private:
  void NotifyFailed();
  void PostFailure();

  HouseAdProvider& m_provider;
  RewardCallback m_on_reward;
  bool m_shown = false;
  ObjectId m_view;
  // Made only for a notification posted to a later frame, which checks it before it runs.
  std::shared_ptr<bool> m_alive;
};
