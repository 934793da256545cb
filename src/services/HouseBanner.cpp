#include "services/HouseBanner.h"

#include "platform/core/Log.h"
#include "platform/layout/Layout.h"
#include "platform/render/Resources.h"
#include "services/HouseAdProvider.h"
#include "services/ScriptHouseBanner.h"

HouseBanner::HouseBanner(HouseAdProvider& provider) : m_provider(provider)
{
}

HouseBanner::~HouseBanner()
{
  DisplayObject::Destroy(GetView());
}

void HouseBanner::LoadAd()
{
  if (GetView() != nullptr) {
    return;
  }
  DisplayObject* screen = HouseAdProvider::GetScreen();
  DisplayObject* area = screen != nullptr ? screen->FindDeep("ad_banner_area") : nullptr;
  if (area == nullptr) {
    Log::Warning("バナー広告の場所 ad_banner_area が画面にありません");
    return;
  }
  // banner_1, banner_2, … by name: the folder also holds the video's backdrop, which the
  // video view loads off the main thread itself. The first design is shown at once; the others,
  // seconds away, are decoded on the loader's thread instead of at start-up, and added to the
  // turn one at a time soon after.
  std::vector<Sprite> designs;
  std::vector<std::string> later;
  for (int i = 1;; ++i) {
    std::string path = std::string(HouseAdProvider::BANNER_FOLDER) + "banner_" + std::to_string(i);
    if (!Resources::Exists(path)) {
      break;
    }
    if (!designs.empty()) {
      Resources::Prefetch(path);
      later.push_back(std::move(path));
      continue;
    }
    Sprite design = Resources::LoadSprite(path);
    if (!design.IsNone()) {
      designs.push_back(std::move(design));
    }
  }
  if (designs.empty()) {
    Log::Warning("バナー広告の絵がありません: " + std::string(HouseAdProvider::BANNER_FOLDER));
    return;
  }
  DisplayObject* view = Layout::LoadFile("Layout/ad_banner.json", area);
  if (view == nullptr) {
    return;
  }
  view->SetActive(false);
  auto* script = view->AddComponent<ScriptHouseBanner>();
  try {
    script->SetData(std::move(designs));
  } catch (const LayoutError& e) {
    Log::Error(e.what());
    DisplayObject::Destroy(view);
    return;
  }
  m_view = view->GetId();
  float at = 0.0f;
  for (std::string& path : later) {
    at += DESIGN_TAKE_GAP;
    m_provider.Post(at, [this, alive = std::weak_ptr<bool>(m_alive), path = std::move(path)] {
      DisplayObject* view = alive.expired() ? nullptr : GetView();
      if (auto* script = view != nullptr ? view->GetComponent<ScriptHouseBanner>() : nullptr) {
        script->AddDesign(Resources::LoadSprite(path));
      }
    });
  }
  m_provider.Post(HouseAdProvider::BANNER_LOAD_TIME, [this, alive = std::weak_ptr<bool>(m_alive)] {
    if (!alive.expired() && on_loaded) {
      on_loaded();
    }
  });
}

void HouseBanner::Show()
{
  if (DisplayObject* view = GetView()) {
    view->SetActive(true);
  }
}

void HouseBanner::Hide()
{
  if (DisplayObject* view = GetView()) {
    view->SetActive(false);
  }
}
