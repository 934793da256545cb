/*
 * Turns the state of the rewarded video into a wait-or-press answer for the bot, once per call.
 */
#include "app/SelfPlayAds.h"

#include "platform/engine/Engine.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Input.h"
#include "services/AdmobManager.h"
#include "services/HouseRewardedAd.h"
#include "services/ScriptHouseMovie.h"

bool SelfPlayAds::WatchVideo(Engine& engine)
{
  const AdmobManager* ads = AdmobManager::Instance;
  if (ads == nullptr || !ads->IsShowing()) {
    return false;
  }
  const auto* video = dynamic_cast<const HouseRewardedAd*>(ads->rewardedAd.get());
  // An ad that is not a house video gives null here; the bot then just waits while it shows.
  const ScriptHouseMovie* movie = video != nullptr ? video->GetMovie() : nullptr;
  if (movie != nullptr && movie->IsEarned()) {
    const DisplayObject* close = movie->button_movie_close->GetObject();
    // Earning the reward is not enough: the button must also be visible.
    if (close->IsActiveInHierarchy()) {
      engine.GetInput().PushPointerDownWorld(close->GetPosition().XY());
      engine.GetInput().PushPointerUpWorld(close->GetPosition().XY());
    }
  }
  return true;
}
