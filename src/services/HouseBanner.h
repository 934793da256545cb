#pragma once
// The house banner: the game's own banner designs (generated into Image/Ads/) shown one after
// another in the play screen's banner room ("ad_banner_area"). Its content "arrives" a moment
// after LoadAd; without the room or the designs it never does, as a failed banner load.

#include "platform/scene/DisplayObject.h"
#include "services/AdProvider.h"

#include <memory>

class HouseAdProvider;

class HouseBanner : public AdBanner
{
public:
  /// `provider` must outlive the banner (the manager owns both and drops the banner first).
  explicit HouseBanner(HouseAdProvider& provider);
  ~HouseBanner() override;

  /// Real seconds between the designs after the first joining the turn, each in a frame of its
  /// own (the first design's turn lasts ScriptHouseBanner::SHOW_TIME, far longer).
  static constexpr float DESIGN_TAKE_GAP = 0.1f;

  void LoadAd() override;
  void Show() override;
  void Hide() override;

  /// The banner's root in the screen, or null before it loaded.
  DisplayObject* GetView() const { return DisplayObject::Resolve(m_view); }

private:
  HouseAdProvider& m_provider;
  ObjectId m_view;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
