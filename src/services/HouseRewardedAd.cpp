#include "services/HouseRewardedAd.h"

#include "platform/core/Log.h"
#include "platform/layout/Layout.h"
#include "services/HouseAdProvider.h"
#include "services/ScriptHouseMovie.h"

HouseRewardedAd::HouseRewardedAd(HouseAdProvider& provider) : m_provider(provider)
{
}

HouseRewardedAd::~HouseRewardedAd()
{
  if (DisplayObject* view = DisplayObject::Resolve(m_view)) {
    view->GetComponent<ScriptHouseMovie>()->Stop();
    DisplayObject::Destroy(view);
  }
}

ScriptHouseMovie* HouseRewardedAd::GetMovie() const
{
  DisplayObject* view = DisplayObject::Resolve(m_view);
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
    m_provider.Post(0.0f, [this, alive = std::weak_ptr<bool>(m_alive)] {
      if (!alive.expired()) {
        NotifyFailed();
      }
    });
    return;
  }
  DisplayObject* screen = HouseAdProvider::GetScreen();
  DisplayObject* view = screen != nullptr ? Layout::LoadFile("Layout/ad_movie.json", screen) : nullptr;
  auto* movie = view != nullptr ? view->AddComponent<ScriptHouseMovie>() : nullptr;
  try {
    if (movie == nullptr) {
      throw LayoutError("Layout/ad_movie.json");
    }
    movie->SetData(m_provider.GetSoundtrack());
  } catch (const LayoutError& e) {
    Log::Error(std::string("動画広告を表示できません: ") + e.what());
    DisplayObject::Destroy(view);
    m_provider.Post(0.0f, [this, alive = std::weak_ptr<bool>(m_alive)] {
      if (!alive.expired()) {
        NotifyFailed();
      }
    });
    return;
  }
  m_view = view->GetId();
  movie->on_earned = [this] {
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

void HouseRewardedAd::NotifyFailed()
{
  std::function<void()> failed = on_failed;
  if (failed) {
    failed();
  }
}
