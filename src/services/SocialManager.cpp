#include "services/SocialManager.h"

#include "game/DataManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/io/SystemServices.h"
#include "platform/layout/Layout.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/DisplayObject.h"
#include "services/BackgroundPngWriter.h"
#include "services/SharePanel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {
std::function<std::unique_ptr<ShareSheet>()>& SheetFactory()
{
  static std::function<std::unique_ptr<ShareSheet>()> factory;
  return factory;
}

SocialManager::ScreenShotWriter& Writer()
{
  static SocialManager::ScreenShotWriter writer;
  return writer;
}

bool FileExists(const std::string& path)
{
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Rows of a capture per frame: a band of CAPTURE_PIXELS_PER_FRAME on a renderer that fills on the
// CPU, the whole screen at once on a GPU.
int CaptureRows(const Engine& engine, int width)
{
  if (!engine.IsRasterisingOnCpu()) {
    return 1 << 20;
  }
  return std::max(1, SocialManager::CAPTURE_PIXELS_PER_FRAME / std::max(1, width));
}

// The engine writes the share screenshot after the frame it was asked in, as a platform's
// screenshot call does: the frame is recorded then, rasterised over the next frames, and
// encoded and written off the frame; the file appears complete or not at all.
Routine WriteScreenShot(BackgroundPngWriter* writer, std::string path)
{
  co_await NextFrame();
  while (writer->IsBusy()) {
    co_await NextFrame(); // the share before is still being written
  }
  Engine* engine = Engine::Get();
  CapturedImage& image = writer->GetImage();
  if (engine == nullptr || !engine->BeginCapture(image, 0, engine->GetCamera().GetScreenHeight())) {
    Log::Error("画面を取り込めません");
    co_return;
  }
  const int rows = CaptureRows(*engine, image.width);
  do {
    co_await NextFrame();
    if (!engine->IsCapturing()) {
      Log::Error("画面を取り込めません");
      co_return;
    }
  } while (!engine->StepCapture(image, rows));
  writer->Write(path);
  // The file is taken as written after a fixed number of frames, so that seeded runs and
  // replays see it in the same frame whatever the machine's speed: the write is then waited for
  // if it has not finished (a full screen takes a few tens of milliseconds).
  for (int i = 0; i < SocialManager::SCREEN_SHOT_WRITE_FRAMES; ++i) {
    co_await NextFrame();
  }
  writer->WaitUntilDone();
  std::string error;
  if (!writer->LastSucceeded(error)) {
    Log::Warning(error);
  }
}

// Prepares the labels a coming capture will draw, a few per frame, for `frames` frames: a game
// that has not drawn for a while (headless) would otherwise rasterise all of them in the
// capture's first frame.
Routine PrepareLabels(int frames)
{
  for (int i = 0; i < frames; ++i) {
    if (Engine* engine = Engine::Get()) {
      engine->PrepareText(SocialManager::LABELS_PREPARED_PER_FRAME);
    }
    co_await NextFrame();
  }
}

Routine CaptureDefeat(SocialManager* social, CapturedImage* screen)
{
  co_await WaitSeconds(0.15f);
  // The capture below records the frame as it stands once every update of this frame has run,
  // then rasterises it a band of rows per frame.
  co_await NextFrame();
  Engine* engine = Engine::Get();
  const Rect r = social->GetScreenShotRect();
  const int height = engine != nullptr ? engine->GetCamera().GetScreenHeight() : 0;
  const int top = height - static_cast<int>(r.y + r.h);
  const int bottom = height - static_cast<int>(r.y);
  if (engine == nullptr || !engine->BeginCapture(*screen, top, bottom)) {
    Log::Warning("敗北時のスクリーンショットを撮れません");
    co_return;
  }
  const int rows = CaptureRows(*engine, screen->width);
  do {
    // The recording frame rasterises labels it has not drawn before: its bands come later.
    co_await NextFrame();
    if (!engine->IsCapturing()) {
      Log::Warning("敗北時のスクリーンショットを撮れません");
      co_return;
    }
  } while (!engine->StepCapture(*screen, rows));
  auto picture = Texture2D::FromScreenBlock(*screen, static_cast<int>(r.x), static_cast<int>(r.y),
                                            static_cast<int>(r.w), static_cast<int>(r.h));
  if (picture == nullptr) {
    Log::Warning("敗北時のスクリーンショットの範囲が画面の外です");
    co_return;
  }
  social->texure_2d_screen_shot = std::move(picture);
}

Routine Share(SocialManager* social, SocialManager::eTwitterType type, std::string str)
{
  const std::string path = Paths::Data(SocialManager::FILE_NAME);
  co_await WaitSeconds(0.1f);
  const int floor = DataManager::Instance != nullptr ? DataManager::Instance->floor : 0;
  const std::string text = social->GetShareText(type, str, floor);
  // A stale picture is never attached: the old file goes before a new one is asked for.
  std::error_code ec;
  std::filesystem::remove(path, ec);
  social->RequestScreenShotFile(path);
  const double asked = Time::GetUnscaledTime();
  while (!FileExists(path) && Time::GetUnscaledTime() - asked < SocialManager::SCREEN_SHOT_WAIT) {
    co_await NextFrame();
  }
  if (ShareSheet* sheet = social->GetShareSheet()) {
    sheet->Share(text, SocialManager::TITLE, FileExists(path) ? path : "");
  }
}
} // namespace

SocialSettings& SocialManager::Settings()
{
  static SocialSettings settings;
  return settings;
}

void SocialManager::SetShareSheetFactory(std::function<std::unique_ptr<ShareSheet>()> factory)
{
  SheetFactory() = std::move(factory);
}

void SocialManager::SetScreenShotWriter(ScreenShotWriter writer)
{
  Writer() = std::move(writer);
}

SocialManager::~SocialManager() = default;

void SocialManager::Awake()
{
  if (!RegisterInstance()) {
    return;
  }
  m_links = Settings();
  rect_screen_shot = Layout::RequireObject(Layout::GetScreenRoot(), "rect_screen_shot");
  size_t screen_bytes = 0;
  if (Engine* engine = Engine::Get()) {
    const Camera& camera = engine->GetCamera();
    screen_bytes = static_cast<size_t>(camera.GetScreenWidth()) * camera.GetScreenHeight() * 4;
  }
  // Reserved, not touched: the pages are only used once a screen is captured.
  m_defeat_screen.rgba.reserve(screen_bytes);
  m_png_writer = std::make_unique<BackgroundPngWriter>(screen_bytes);
  if (SheetFactory()) {
    m_share_sheet = SheetFactory()();
  } else {
    auto panel = std::make_unique<SharePanel>(m_links.web_share);
    panel->Build(); // now, so that the first share parses no layout
    m_share_sheet = std::move(panel);
  }
}

void SocialManager::ScreenShotResult()
{
  Routines::Stop(m_screen_shot_routine);
  m_screen_shot_routine = Routines::Start(GetObject(), CaptureDefeat(this, &m_defeat_screen));
  Routines::Stop(m_prepare_routine);
  m_prepare_routine = Routines::Start(GetObject(), PrepareLabels(PREPARE_FRAMES));
}

Rect SocialManager::GetScreenShotRect() const
{
  Engine* engine = Engine::Get();
  if (engine == nullptr || rect_screen_shot == nullptr) {
    return {};
  }
  const Camera& camera = engine->GetCamera();
  const Rect local = rect_screen_shot->GetLocalRect();
  const Vec2 corners[2] = {rect_screen_shot->TransformPoint({local.x, local.y}),
                           rect_screen_shot->TransformPoint({local.x + local.w, local.y + local.h})};
  // Screen pixels from the bottom-left corner, each coordinate truncated toward zero.
  const float height = static_cast<float>(camera.GetScreenHeight());
  float px[2];
  float py[2];
  for (int i = 0; i < 2; ++i) {
    const Vec2 screen = camera.WorldToScreen(corners[i]);
    px[i] = std::trunc(screen.x);
    py[i] = std::trunc(height - screen.y);
  }
  return {px[0], py[0], px[1] - px[0], py[1] - py[0]};
}

void SocialManager::RequestScreenShotFile(const std::string& path)
{
  if (Writer()) {
    Writer()(path);
    return;
  }
  Routines::Start(GetObject(), WriteScreenShot(m_png_writer.get(), path));
}

std::string SocialManager::GetShareText(eTwitterType type, const std::string& str, int floor) const
{
  std::string text;
  switch (type) {
  case eTwitterType::TYPE_RESULT: text = std::to_string(floor) + "Fに到達！"; break;
  case eTwitterType::TYPE_RANKING: text = str; break;
  case eTwitterType::TYPE_PLAY: text = std::to_string(floor) + "Fに挑戦中！"; break;
  }
  return text + "\n\n" + m_links.hp_page + "\n" + "#ソラノタマ";
}

void SocialManager::Twitter(eTwitterType type, const std::string& str)
{
  Routines::Stop(m_share_routine);
  m_share_routine = Routines::Start(GetObject(), Share(this, type, str));
  Routines::Stop(m_prepare_routine);
  m_prepare_routine = Routines::Start(GetObject(), PrepareLabels(PREPARE_FRAMES));
}

void SocialManager::OpenLink(const std::string& url, const char* what)
{
  if (url.empty()) {
    Log::Warning(std::string("アドレスが設定されていません: ") + what);
    return;
  }
  SystemServices::OpenURL(url);
}

void SocialManager::Review()
{
  OpenLink(m_links.android_store, "android_store");
  if (DataManager::Instance != nullptr) {
    DataManager::Instance->SetReview(1);
  }
}

void SocialManager::PrivacyPolicy()
{
  OpenLink(m_links.privacy_policy, "privacy_policy");
}

void SocialManager::DeveloperPage()
{
  OpenLink(m_links.developer_page, "developer_page");
}

void SocialManager::HPPage()
{
  OpenLink(m_links.hp_page, "hp_page");
}

void SocialManager::TwitterFollow()
{
  OpenLink(m_links.twitter_follow, "twitter_follow");
}

void SocialManager::Note()
{
  OpenLink(m_links.note, "note");
}

std::string SocialManager::GetMailAddress(const std::string& custom_id, const std::string& player_name) const
{
  std::string body = std::string(NEW_LINE_STRING) + NEW_LINE_STRING + CAUTION_STATEMENT;
  body += "Device: " + SystemServices::GetDeviceModel() + NEW_LINE_STRING;
  body += "OS: " + SystemServices::GetOperatingSystem() + NEW_LINE_STRING;
  body += "ID: " + custom_id + NEW_LINE_STRING;
  body += "Name: " + player_name + NEW_LINE_STRING;
  return "mailto:" + m_links.support_mail + "?subject=" + SystemServices::EscapeUriData(TITLE) +
         "&body=" + SystemServices::EscapeUriData(body);
}

void SocialManager::OpenMailer()
{
  const DataManager* data = DataManager::Instance;
  const std::string address =
      data != nullptr ? GetMailAddress(data->custom_id, data->player_name) : GetMailAddress("", "");
  OpenLink(address, "support_mail");
}
