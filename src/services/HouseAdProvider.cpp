/*
 * Answers the ad calls with locally made content, delivering each result through a list of posted
 * actions. Post stores an action with its delay and the current frame; a clock object that
 * Initialize puts in the scene calls Step, which counts the delays down on real time and runs what
 * is due. Loads therefore complete only once Step is being called. One video view is built ahead
 * and lent out through BorrowMovieView and ReturnMovieView, with m_movie_lent keeping it to one
 * borrower at a time.
 */
#include "services/HouseAdProvider.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/layout/Layout.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "services/HouseBanner.h"
#include "services/HouseRewardedAd.h"
#include "services/ScriptHouseMovie.h"

namespace {
// Steps the provider on the real clock: the game clock stands still while a video is up.
class HouseAdClock : public Component
{
public:
  SORANO_COMPONENT(HouseAdClock)
  void Update() override
  {
    if (provider != nullptr) {
      provider->Step(Time::GetUnscaledDeltaTime());
    }
  }
  HouseAdProvider* provider = nullptr;
};
} // namespace

HouseAdProvider::HouseAdProvider(eAdMode mode) : m_mode(mode)
{
  m_pending.reserve(8);
  m_due.reserve(8);
}

HouseAdProvider::~HouseAdProvider()
{
  DisplayObject::Destroy(DisplayObject::Resolve(m_movie_view));
  // The pointer back is cleared first, so that an Update the clock may still get does not step a
  // provider that is gone.
  if (DisplayObject* clock = DisplayObject::Resolve(m_clock)) {
    clock->GetComponent<HouseAdClock>()->provider = nullptr;
    DisplayObject::Destroy(clock);
  }
}

DisplayObject* HouseAdProvider::GetScreen()
{
  if (DisplayObject* screen = Layout::GetScreenRoot()) {
    return screen;
  }
  Scene* scene = Scene::GetCurrent();
  return scene != nullptr ? scene->GetRoot() : nullptr;
}

void HouseAdProvider::Initialize()
{
  // A clock already made turns a repeated call into nothing; without a screen m_clock stays empty,
  // so a later call can try again.
  if (!m_clock.IsNone()) {
    return;
  }
  DisplayObject* screen = GetScreen();
  if (screen == nullptr) {
    return;
  }
  DisplayObject* clock = DisplayObject::Create("house_ads", screen);
  clock->AddComponent<HouseAdClock>()->provider = this;
  m_clock = clock->GetId();
  // The video's view is parsed once, here, not in the frame a video is shown.
  if (m_mode != eAdMode::TYPE_NEVER && m_mode != eAdMode::TYPE_FAIL) {
    if (DisplayObject* view = BuildMovieView()) {
      m_movie_view = view->GetId();
      Post(BACKDROP_ASK_TIME, [this] {
        if (ScriptHouseMovie* movie = GetIdleMovie()) {
          movie->AskBackdrop();
          // Posted from inside the first action, so its 0.4 s count from the ask: the texture is
          // made about 0.5 s after Initialize at the earliest.
          Post(BACKDROP_TAKE_TIME, [this] {
            if (ScriptHouseMovie* movie = GetIdleMovie()) {
              movie->TakeBackdrop();
            }
          });
        }
      });
    }
    GetSoundtrack(); // not in the frame a video loads, which is often in play
  }
}

DisplayObject* HouseAdProvider::BuildMovieView()
{
  DisplayObject* screen = GetScreen();
  DisplayObject* view = screen != nullptr ? Layout::LoadFile("Layout/ad_movie.json", screen) : nullptr;
  auto* movie = view != nullptr ? view->AddComponent<ScriptHouseMovie>() : nullptr;
  try {
    if (movie == nullptr) {
      throw LayoutError("Layout/ad_movie.json");
    }
    movie->Bind();
  } catch (const LayoutError& e) {
    Log::Error(std::string("動画広告を表示できません: ") + e.what());
    DisplayObject::Destroy(view);
    return nullptr;
  }
  view->SetActive(false);
  return view;
}

ScriptHouseMovie* HouseAdProvider::GetIdleMovie()
{
  DisplayObject* view = DisplayObject::Resolve(m_movie_view);
  return view != nullptr && !m_movie_lent ? view->GetComponent<ScriptHouseMovie>() : nullptr;
}

DisplayObject* HouseAdProvider::BorrowMovieView()
{
  DisplayObject* view = DisplayObject::Resolve(m_movie_view);
  if (view == nullptr || m_movie_lent) {
    return nullptr;
  }
  m_movie_lent = true;
  return view;
}

void HouseAdProvider::ReturnMovieView(DisplayObject* view)
{
  if (view == nullptr) {
    return;
  }
  // A view other than the shared one is not kept for another loan: it is destroyed, and the loan
  // flag is left alone.
  if (view->GetId() != m_movie_view) {
    DisplayObject::Destroy(view);
    return;
  }
  auto* movie = view->GetComponent<ScriptHouseMovie>();
  movie->Stop();
  movie->on_earned = nullptr;
  movie->on_closed = nullptr;
  view->SetActive(false);
  m_movie_lent = false;
}

std::unique_ptr<AdBanner> HouseAdProvider::CreateBanner(const std::string& unit_id)
{
  (void)unit_id; // one set of house banners serves every unit
  return std::make_unique<HouseBanner>(*this);
}

void HouseAdProvider::LoadRewardedAd(const std::string& unit_id, LoadCallback done)
{
  (void)unit_id;
  ++m_load_count;
  // The video is built at the request, so that the frame its load completes in (often in play)
  // builds nothing.
  if (m_next_ad == nullptr) {
    m_next_ad = std::make_unique<HouseRewardedAd>(*this);
  }
  // The never and fail modes wait the normal 1 s too; the ready mode's 0 s still means a later
  // frame, since Step skips actions posted in the current one.
  const float seconds = m_mode == eAdMode::TYPE_READY  ? 0.0f
                        : m_mode == eAdMode::TYPE_SLOW ? SLOW_LOAD_TIME
                                                       : LOAD_TIME;
  Post(seconds, [this, done = std::move(done)] {
    if (m_mode == eAdMode::TYPE_NEVER) {
      done(nullptr, "在庫なし (--ads never)");
      return;
    }
    // Moving the prepared video out leaves m_next_ad null, so the next request builds a new one;
    // in the never mode it stays for reuse.
    std::unique_ptr<RewardedAd> ad = std::move(m_next_ad);
    if (ad == nullptr) {
      ad = std::make_unique<HouseRewardedAd>(*this); // two loads were requested at once
    }
    done(std::move(ad), "");
  });
}

const AudioClip& HouseAdProvider::GetSoundtrack()
{
  if (!m_soundtrack_loaded) {
    // Set before the attempt, so that without an audio device the empty clip is returned from then
    // on and loading is not tried again.
    m_soundtrack_loaded = true;
    if (AudioDevice* audio = AudioDevice::Get()) {
      m_soundtrack = audio->LoadClip(SOUNDTRACK, eAudioClipKind::TYPE_SAMPLE);
    }
  }
  return m_soundtrack;
}

void HouseAdProvider::Post(float seconds, InlineFunction<void()> action)
{
  m_pending.push_back({seconds, Time::GetFrameCount(), std::move(action)});
}

void HouseAdProvider::Step(float real_seconds)
{
  const int64_t frame = Time::GetFrameCount();
  for (size_t i = 0; i < m_pending.size();) {
    Pending& p = m_pending[i];
    // The frame of posting does not count. With frames of 0.25 s, a 1 s load falls due on the
    // fourth step after it: 0.75, 0.5, 0.25, 0.
    if (p.frame != frame) {
      p.seconds_left -= real_seconds;
    }
    if (p.frame != frame && p.seconds_left <= 0.0f) {
      m_due.push_back(std::move(p));
      // The erase moves the next entry to position i, so i stays; actions due in one step keep the
      // order they were posted in.
      m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Actions may post more or destroy what posted them; they run from a list of their own.
  std::vector<Pending> due;
  due.swap(m_due);
  for (Pending& p : due) {
    p.action();
  }
  due.clear();
  if (m_due.empty()) {
    m_due.swap(due);
  }
}
