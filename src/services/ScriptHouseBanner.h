#pragma once
// Turns the house banner's designs over: each shows for a few seconds and the next fades in
// over it. Runs on the real clock, so the banner keeps turning while the game clock stands.

#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

#include <vector>

class Image;

class ScriptHouseBanner : public Component
{
public:
  SORANO_COMPONENT(ScriptHouseBanner)

  /// Real seconds one design stays, and the fade to the next.
  static constexpr float SHOW_TIME = 6.0f;
  static constexpr float FADE_TIME = 0.5f;

  /// Binds "image_banner" and "image_banner_next" below this object and shows the first of
  /// `banner_designs` (at least one). Throws LayoutError when an element is missing.
  void SetData(std::vector<Sprite> banner_designs);
  /// Adds a design at the end of the turn (a design loaded later); none is ignored.
  void AddDesign(const Sprite& design);
  void Update() override;

  /// The design now in front (0-based).
  int GetIndex() const { return index; }

  std::vector<Sprite> designs;
  Image* image_banner = nullptr;
  Image* image_banner_next = nullptr;
  int index = 0;
  float time = 0.0f; ///< real seconds the current design has shown

private:
  void WarmCaptions() const;
};
