/*
 * Plays one rewarded video by borrowing the provider's movie view and wiring the view's callbacks
 * to this object. Show() either starts the piece or posts a failure to a later frame; the
 * destructor stops the piece and hands the view back. A second Show() is ignored even after a
 * failure, so each video serves a single request.
 */
#include "services/HouseRewardedAd.h"

#include "services/HouseAdProvider.h"
#include "services/ScriptHouseMovie.h"

HouseRewardedAd::HouseRewardedAd(HouseAdProvider& provider) : m_provider(provider)
{
}

HouseRewardedAd::~HouseRewardedAd()
{
  if (DisplayObject* view = DisplayObject::Resolve(m_view)) {
    view->GetComponent<ScriptHouseMovie>()->Stop();
    m_provider.ReturnMovieView(view);
  }
}

ScriptHouseMovie* HouseRewardedAd::GetMovie() const
{
  DisplayObject* view = DisplayObject::Resolve(m_view);
  // Closing the piece deactivates its view, so this returns null from then on, though the video
  // keeps the view until it is destroyed.
  return view != nullptr && view->IsActiveSelf() ? view->GetComponent<ScriptHouseMovie>() : nullptr;
}

void HouseRewardedAd::Show(RewardCallback on_reward)
{
  if (m_shown) {
    return;
  }
  m_shown = true;
  m_on_reward = std::move(on_reward);
  if (m_provider.GetMode() == eAdMode::TYPE_FAIL) {
    PostFailure();
    return;
  }
  // The provider's built view, or (when another video holds it) one built now.
  DisplayObject* view = m_provider.BorrowMovieView();
  if (view == nullptr) {
    view = HouseAdProvider::BuildMovieView();
  }
  if (view == nullptr) {
    PostFailure();
    return;
  }
  auto* movie = view->GetComponent<ScriptHouseMovie>();
  view->SetAsLastSibling();
  view->SetActive(true);
  movie->Play(m_provider.GetSoundtrack());
  m_view = view->GetId();
  movie->on_earned = [this] {
    // Runs from a copy, which stays valid even if the callback leads to this video's destruction.
    RewardCallback reward = m_on_reward;
    if (reward) {
      reward(AdReward{"house", 1.0});
    }
  };
  movie->on_closed = [this] {
    // The manager drops this video in its close handling: run a copy and touch nothing after.
    std::function<void()> closed = on_closed;
    if (closed) {
      closed();
    }
  };
}

void HouseRewardedAd::PostFailure()
{
  if (m_alive == nullptr) {
    m_alive = std::make_shared<bool>(true);
  }
  // The weak pointer expires with this video, so the action leaves `this` alone if the video went
  // first.
  m_provider.Post(0.0f, [this, alive = std::weak_ptr<bool>(m_alive)] {
    if (!alive.expired()) {
      NotifyFailed();
    }
  });
}

void HouseRewardedAd::NotifyFailed()
{
  std::function<void()> failed = on_failed;
  if (failed) {
    failed();
  }
}
