#include "services/AdmobManager.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/io/NetworkReachability.h"
#include "platform/tween/Tweens.h"
#include "presentation/TextManager.h"
#include "services/HouseAdProvider.h"

namespace {
void PauseAudio(bool paused)
{
  if (AudioDevice* audio = AudioDevice::Get()) {
    audio->SetPaused(paused);
  }
}
} // namespace

bool AdSettings::ParseMode(const std::string& name, eAdMode& out)
{
  static const std::pair<const char*, eAdMode> modes[] = {
      {"normal", eAdMode::TYPE_NORMAL}, {"ready", eAdMode::TYPE_READY}, {"never", eAdMode::TYPE_NEVER},
      {"fail", eAdMode::TYPE_FAIL},     {"slow", eAdMode::TYPE_SLOW},
  };
  // An unknown name leaves out untouched, so the caller's earlier value stands.
  for (const auto& [text, mode] : modes) {
    if (name == text) {
      out = mode;
      return true;
    }
  }
  return false;
}

AdmobManager::AdmobManager(AdSettings settings, ProviderFactory provider)
    : m_settings(std::move(settings)), m_provider_factory(std::move(provider))
{
}

AdmobManager::~AdmobManager()
{
  // A video still up when the game ends must not leave the next scene without a clock or sound.
  if (m_showing) {
    Time::SetTimeScale(1.0f);
    PauseAudio(false);
  }
  // What the provider made goes before the provider.
  rewardedAd.reset();
  bannerView.reset();
}

void AdmobManager::Awake()
{
  if (!RegisterInstance()) {
    return;
  }
  const AdSettings& settings = m_settings;
  Android_Banner = settings.android_banner;
  Android_Reward = settings.android_reward;
  iOS_Banner = settings.ios_banner;
  iOS_Reward = settings.ios_reward;
  m_provider = m_provider_factory ? m_provider_factory(settings) : std::make_unique<HouseAdProvider>(settings.mode);
  m_provider->Initialize();
  InitBannerAd();
  InitRewardAd();
}

void AdmobManager::InitBannerAd()
{
  if (m_provider == nullptr || bannerView != nullptr) {
    return;
  }
  bannerView = m_provider->CreateBanner(Android_Banner);
  if (bannerView == nullptr) {
    return;
  }
  // Set before LoadAd, so that the callback is in place whenever the content arrives.
  bannerView->on_loaded = [this] {
    Log::Info("バナー広告ロード成功");
    ShowBannerAd();
  };
  bannerView->LoadAd();
}

void AdmobManager::ShowBannerAd()
{
  if (bannerView != nullptr) {
    bannerView->Show();
  }
}

void AdmobManager::HideBannerAd()
{
  if (bannerView != nullptr) {
    bannerView->Hide();
  }
}

void AdmobManager::InitRewardAd()
{
  if (m_provider == nullptr || is_load) {
    return;
  }
  if (!NetworkReachability::IsReachable()) {
    // Said as a failed load is, so that the log tells why a press found no video.
    Log::Info("動画広告を読み込めません: 通信できません");
    return;
  }
  rewardedAd.reset();
  is_load = true;
  const uint32_t generation = ++m_load_generation;
  m_provider->LoadRewardedAd(Android_Reward,
                             [this, generation](std::unique_ptr<RewardedAd> ad, const std::string& error) {
                               if (generation != m_load_generation) {
                                 return;
                               }
                               is_load = false;
                               if (ad == nullptr) {
                                 Log::Info("動画広告を読み込めません: " + error);
                                 return;
                               }
                               rewardedAd = std::move(ad);
                               rewardedAd->on_closed = [this] { OnAdClosed(); };
                               rewardedAd->on_failed = [this] { OnAdClosed(); };
                             });
}

void AdmobManager::ShowMovieAd(Vec3 button_position, RewardCallback callback)
{
  if (is_wait) {
    return;
  }
  if (rewardedAd != nullptr && rewardedAd->CanShowAd()) {
    // Stopped before Show; OnAdClosed starts them again, or the destructor if the game ends first.
    Time::SetTimeScale(0.0f);
    PauseAudio(true);
    m_showing = true;
    rewardedAd->Show(std::move(callback));
    return;
  }
  if (TextManager::Instance != nullptr) {
    TextManager::Instance->SetTextError(NO_STOCK_TEXT, {button_position.x, button_position.y});
  }
  InitRewardAd();
  // Presses during the next WAIT_TIME are ignored, so they neither repeat the message nor request
  // another load.
  is_wait = true;
  // A delayed call on this manager's own clock would outlive it; the flag is all it touches.
  Tweens::DelayedCall(WAIT_TIME, [] {
    if (Instance != nullptr) {
      Instance->is_wait = false;
    }
  });
}

void AdmobManager::OnAdClosed()
{
  m_showing = false;
  if (Time::GetTimeScale() < 1.0f) {
    Time::SetTimeScale(1.0f);
    PauseAudio(false);
  }
  // The notification is running out of the video itself: what runs now is a copy of it.
  rewardedAd.reset();
  // Requests the next video now, so that a later press can find it loaded.
  InitRewardAd();
}
