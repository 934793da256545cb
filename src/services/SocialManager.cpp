#include "services/SocialManager.h"

#include "game/DataManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/io/SystemServices.h"
#include "platform/layout/Layout.h"
#include "platform/render/Resources.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/DisplayObject.h"
#include "services/BackgroundPngWriter.h"
#include "services/SharePanel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {
bool FileExists(const std::string& path)
{
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// The engine writes the share screenshot after the frame it was asked in, as a platform's
// screenshot call does; the manager's Update then rasterises it over the next frames and has it
// written off the frame. The file appears complete or not at all.
Routine WriteScreenShot(SocialManager* social, std::string path)
{
  co_await NextFrame();
  social->StartShareCapture(path);
}

Routine CaptureDefeat(SocialManager* social)
{
  co_await WaitSeconds(0.15f);
  // The capture records the frame as it stands once every update of this frame has run.
  co_await NextFrame();
  social->StartDefeatCapture();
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

SocialManager::SocialManager(SocialSettings links, ShareSheetFactory sheet)
    : m_links(std::move(links)), m_sheet_factory(std::move(sheet))
{
}

void SocialManager::SetScreenShotWriter(ScreenShotWriter writer)
{
  m_screen_shot_writer = std::move(writer);
}

SocialManager::~SocialManager()
{
  // A capture in flight writes into this manager's memory: it goes with it.
  if (m_capture == eCapture::TYPE_DEFEAT || m_capture == eCapture::TYPE_SHARE) {
    if (Engine* engine = Engine::Get()) {
      engine->CancelCapture();
    }
  }
}

void SocialManager::StartDefeatCapture()
{
  Engine* engine = Engine::Get();
  m_defeat_rect = GetScreenShotRect();
  const int height = engine != nullptr ? engine->GetCamera().GetScreenHeight() : 0;
  const int top = height - static_cast<int>(m_defeat_rect.y + m_defeat_rect.h);
  const int bottom = height - static_cast<int>(m_defeat_rect.y);
  // The engine captures one screen at a time, into these rows too: the last capture is finished.
  FinishShareWrite();
  FinishDefeatFill();
  if (engine == nullptr || !engine->BeginCapture(m_defeat_screen, top, bottom)) {
    m_capture = eCapture::TYPE_NONE;
    Log::Warning("敗北時のスクリーンショットを撮れません");
    return;
  }
  m_capture = eCapture::TYPE_DEFEAT;
  m_capture_frame = Time::GetFrameCount();
}

void SocialManager::StartShareCapture(const std::string& path)
{
  Engine* engine = Engine::Get();
  FinishShareWrite();
  FinishDefeatFill();
  if (engine == nullptr || !engine->BeginCapture(m_png_writer->GetImage(), 0, engine->GetCamera().GetScreenHeight())) {
    m_capture = eCapture::TYPE_NONE;
    Log::Error("画面を取り込めません");
    return;
  }
  m_share_path.assign(path);
  m_capture = eCapture::TYPE_SHARE;
  m_capture_frame = Time::GetFrameCount();
}

void SocialManager::Update()
{
  Engine* engine = Engine::Get();
  if (engine == nullptr) {
    return;
  }
  if (!m_spare_made) {
    m_spare_made = true;
    MakeSpareShot(*engine);
  }
  if (m_make_texture) {
    m_make_texture = false;
    if (texure_2d_screen_shot != nullptr) {
      texure_2d_screen_shot->GetSprite(); // makes its texture, before a window shows it
    }
  }
  switch (m_capture) {
  case eCapture::TYPE_NONE: break;
  case eCapture::TYPE_DEFEAT:
  case eCapture::TYPE_SHARE: StepCapture(*engine); break;
  case eCapture::TYPE_DEFEAT_FILL: FinishDefeatFill(); break;
  case eCapture::TYPE_SHARE_WRITING:
    if (--m_write_frames_left <= 0) {
      FinishShareWrite();
    }
    break;
  }
}

void SocialManager::StepCapture(Engine& engine)
{
  // The recording frame has rasterised the labels it had not drawn before: bands come after it.
  if (Time::GetFrameCount() == m_capture_frame) {
    return;
  }
  const bool defeat = m_capture == eCapture::TYPE_DEFEAT;
  CapturedImage& image = defeat ? m_defeat_screen : m_png_writer->GetImage();
  const int64_t pixels = defeat ? DEFEAT_PIXELS_PER_FRAME : SHARE_PIXELS_PER_FRAME;
  const int64_t budget = engine.IsRasterisingOnCpu() ? pixels : INT64_MAX;
  if (!engine.StepCapture(image, budget)) {
    if (!engine.IsCapturing()) {
      m_capture = eCapture::TYPE_NONE;
      Log::Warning(defeat ? "敗北時のスクリーンショットを撮れません" : "画面を取り込めません");
    }
    return;
  }
  if (!defeat) {
    // Encoded and written off the frame; the file is taken as written a fixed number of frames
    // later, so that seeded runs and replays see it in the same frame whatever the machine.
    m_share_part.assign(m_share_path).append(".part");
    m_png_writer->Write(m_share_part);
    m_write_frames_left = SCREEN_SHOT_WRITE_FRAMES;
    m_capture = eCapture::TYPE_SHARE_WRITING;
    return;
  }
  m_capture = eCapture::TYPE_DEFEAT_FILL;
}

bool SocialManager::IsDefeatShotComing() const
{
  return Routines::IsRunning(m_screen_shot_routine) || m_capture == eCapture::TYPE_DEFEAT ||
         m_capture == eCapture::TYPE_DEFEAT_FILL;
}

void SocialManager::FinishDefeatFill()
{
  if (m_capture != eCapture::TYPE_DEFEAT_FILL) {
    return;
  }
  m_capture = eCapture::TYPE_NONE;
  const Rect& r = m_defeat_rect;
  const int x = static_cast<int>(r.x);
  const int y = static_cast<int>(r.y);
  const int w = static_cast<int>(r.w);
  const int h = static_cast<int>(r.h);
  // The picture of the defeat before is refilled when the size is the same: its texture is
  // then only updated, not made again.
  if (texure_2d_screen_shot != nullptr && texure_2d_screen_shot->Refill(m_defeat_screen, x, y, w, h)) {
    return;
  }
  // The first defeat fills the picture made ahead, unless the screen changed size since.
  if (m_spare_shot != nullptr && m_spare_shot->Refill(m_defeat_screen, x, y, w, h)) {
    texure_2d_screen_shot = std::move(m_spare_shot);
    return;
  }
  m_spare_shot.reset();
  auto picture = Texture2D::FromScreenBlock(m_defeat_screen, x, y, w, h);
  if (picture == nullptr) {
    Log::Warning("敗北時のスクリーンショットの範囲が画面の外です");
    return;
  }
  texure_2d_screen_shot = std::move(picture);
  m_make_texture = true; // in the next frame, apart from this one's copying
}

void SocialManager::MakeSpareShot(Engine& engine)
{
  const Rect r = GetScreenShotRect();
  const Camera& camera = engine.GetCamera();
  m_spare_shot =
      Texture2D::BlankForScreenBlock(camera.GetScreenWidth(), camera.GetScreenHeight(), static_cast<int>(r.x),
                                     static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h));
  if (m_spare_shot == nullptr) {
    return;
  }
  m_spare_shot->GetSprite();
  // Refills convert through one kept buffer: sized now, not by the first defeat.
  Resources::ReserveRefill(m_spare_shot->GetWidth(), m_spare_shot->GetHeight());
}

void SocialManager::FinishShareWrite()
{
  if (m_capture != eCapture::TYPE_SHARE_WRITING) {
    return;
  }
  m_capture = eCapture::TYPE_NONE;
  m_png_writer->WaitUntilDone(); // seldom waits: the write had its frames
  std::string error;
  if (!m_png_writer->LastSucceeded(error)) {
    Log::Error(error);
    return;
  }
  std::error_code ec;
  std::filesystem::rename(m_share_part, m_share_path, ec);
  if (ec) {
    Log::Warning("スクリーンショットを置けません: " + m_share_path + " (" + ec.message() + ")");
  }
}

void SocialManager::Awake()
{
  if (!RegisterInstance()) {
    return;
  }
  RunShare::PlugIn(this);
  rect_screen_shot = Layout::RequireObject(Layout::GetScreenRoot(), "rect_screen_shot");
  size_t screen_bytes = 0;
  if (Engine* engine = Engine::Get()) {
    const Camera& camera = engine->GetCamera();
    screen_bytes = static_cast<size_t>(camera.GetScreenWidth()) * camera.GetScreenHeight() * 4;
  }
  // Reserved, not touched: the pages are only used once a screen is captured.
  m_defeat_screen.rgba.reserve(screen_bytes);
  m_png_writer = std::make_unique<BackgroundPngWriter>(screen_bytes);
  m_share_path.reserve(512);
  m_share_part.reserve(512);
  if (m_sheet_factory) {
    m_share_sheet = m_sheet_factory();
  } else {
    auto panel = std::make_unique<SharePanel>(m_links.web_share);
    panel->Build(); // now, so that the first share parses no layout
    m_share_sheet = std::move(panel);
  }
}

void SocialManager::ScreenShotResult()
{
  Routines::Stop(m_screen_shot_routine);
  m_screen_shot_routine = Routines::Start(GetObject(), CaptureDefeat(this));
  if (Engine* engine = Engine::Get()) {
    engine->ExpectCapture(CAPTURE_NOTICE_FRAMES);
  }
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
  if (m_screen_shot_writer) {
    m_screen_shot_writer(path);
    return;
  }
  Routines::Start(GetObject(), WriteScreenShot(this, path));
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
  if (Engine* engine = Engine::Get()) {
    engine->ExpectCapture(CAPTURE_NOTICE_FRAMES);
  }
}

void SocialManager::OpenLink(const std::string& url, const char* what, LinkDone done)
{
  if (url.empty()) {
    Log::Warning(std::string("アドレスが設定されていません: ") + what);
    if (done) {
      done(false);
    }
    return;
  }
  SystemServices::OpenURL(url, std::move(done));
}

void SocialManager::Review()
{
  OpenLink(m_links.android_store, "android_store", {});
  if (DataManager::Instance != nullptr) {
    DataManager::Instance->SetReview(1);
  }
}

void SocialManager::PrivacyPolicy(LinkDone done)
{
  OpenLink(m_links.privacy_policy, "privacy_policy", std::move(done));
}

void SocialManager::DeveloperPage(LinkDone done)
{
  OpenLink(m_links.developer_page, "developer_page", std::move(done));
}

void SocialManager::HPPage(LinkDone done)
{
  OpenLink(m_links.hp_page, "hp_page", std::move(done));
}

void SocialManager::TwitterFollow(LinkDone done)
{
  OpenLink(m_links.twitter_follow, "twitter_follow", std::move(done));
}

void SocialManager::Note(LinkDone done)
{
  OpenLink(m_links.note, "note", std::move(done));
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

void SocialManager::OpenMailer(LinkDone done)
{
  const DataManager* data = DataManager::Instance;
  const std::string address =
      data != nullptr ? GetMailAddress(data->custom_id, data->player_name) : GetMailAddress("", "");
  OpenLink(address, "support_mail", std::move(done));
}
