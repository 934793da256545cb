/*
 * Offers a share through the system's own sheet first and, when that declines, through a panel
 * built once and then shown and hidden. Share stores the text and picture that the button handlers
 * work on later, so they act on the latest share the panel took. The view is held by id and looked
 * up on each use; m_status points into that view, so it is used only while the lookup succeeds.
 */
#include "services/SharePanel.h"

#include "platform/core/Log.h"
#include "platform/io/SystemServices.h"
#include "platform/io/UserFolders.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowKeys.h"
#include "services/HouseAdProvider.h"

#include <ctime>
#include <filesystem>
#include <system_error>

SharePanel::SharePanel(std::string web_share) : m_web_share(std::move(web_share))
{
}

SharePanel::~SharePanel()
{
  // The key handler is removed while the view still exists to name it. The view goes with the
  // panel because its buttons' handlers hold `this`.
  if (DisplayObject* view = GetView()) {
    WindowKeys::Remove(view);
  }
  DisplayObject::Destroy(GetView());
}

bool SharePanel::Build()
{
  if (GetView() != nullptr) {
    return true;
  }
  DisplayObject* screen = HouseAdProvider::GetScreen();
  DisplayObject* view = screen != nullptr ? Layout::LoadFile("Layout/share_panel.json", screen) : nullptr;
  if (view == nullptr) {
    return false;
  }
  try {
    Layout::Require<Button>(view, "button_share_copy")->AddOnClick([this] { OnCopy(); });
    Layout::Require<Button>(view, "button_share_save")->AddOnClick([this] { OnSave(); });
    Layout::Require<Button>(view, "button_share_web")->AddOnClick([this] { OnWeb(); });
    Layout::Require<Button>(view, "button_share_close")->AddOnClick([this] { OnClose(); });
    // The results of these two are not kept: asking here makes a broken layout fail now, inside
    // the try, instead of throwing later in Share.
    Layout::Require<Image>(view, "image_share_picture");
    Layout::Require<Text>(view, "text_share_text");
    m_status = Layout::Require<Text>(view, "text_share_status");
  } catch (const LayoutError& e) {
    Log::Error(std::string("シェア画面を作れません: ") + e.what());
    DisplayObject::Destroy(view);
    return false;
  }
  view->SetActive(false);
  // Stored only once everything was found, so after a failed build GetView stays null and the next
  // call tries again.
  m_view = view->GetId();
  // Escape closes the panel, over whichever window it was opened from.
  auto* close = Layout::Require<Button>(view, "button_share_close");
  WindowKeys::Add(view, [close](eKey key) { return key == eKey::TYPE_ESCAPE ? close : nullptr; });
  return true;
}

void SharePanel::Share(const std::string& text, const std::string& subject, const std::string& file_path)
{
  // A browser's own share sheet, where there is one, takes the share instead of the panel.
  if (SystemServices::ShareWithSystem(text, subject, file_path)) {
    return;
  }
  // The panel has no subject line; the text carries the title's hashtag.
  m_text = text;
  // A picture that cannot be loaded is treated like none given: the share goes on with the text
  // alone and the save button is off.
  m_picture = file_path.empty() ? nullptr : Texture2D::LoadPng(file_path);
  if (!Build()) {
    // Without the panel the text still reaches the player.
    SystemServices::SetClipboardText(text);
    Log::Warning("シェア画面がないため、文章をクリップボードに入れました");
    return;
  }
  DisplayObject* view = GetView();
  view->SetAsLastSibling();
  view->SetActive(true);
  Image* picture = Layout::Require<Image>(view, "image_share_picture");
  picture->GetObject()->SetActive(m_picture != nullptr);
  if (m_picture != nullptr) {
    picture->sprite = m_picture->GetSprite();
  }
  // The label folds consecutive line breaks into one; a space keeps the empty line visible.
  std::string shown = text;
  // "a\n\nb" becomes "a\n \nb". The search resumes on the second break, which has moved to at + 2,
  // so three breaks in a row get two spaces. Only the label changes; copying and posting use
  // m_text as it came.
  for (size_t at = shown.find("\n\n"); at != std::string::npos; at = shown.find("\n\n", at + 2)) {
    shown.insert(at + 1, " ");
  }
  Layout::Require<Text>(view, "text_share_text")->SetText(shown);
  Layout::Require<Button>(view, "button_share_save")->interactable = m_picture != nullptr;
  // Also clears whatever message the previous share left.
  SetStatus(m_picture != nullptr ? "" : "画像なしでシェアします");
}

bool SharePanel::IsOpen() const
{
  const DisplayObject* view = GetView();
  return view != nullptr && view->IsActiveSelf();
}

void SharePanel::SetStatus(const std::string& status)
{
  if (m_status != nullptr && GetView() != nullptr) {
    m_status->SetText(status);
  }
}

std::string SharePanel::GetStatus() const
{
  return m_status != nullptr && GetView() != nullptr ? m_status->GetText() : std::string();
}

void SharePanel::OnCopy()
{
  SetStatus(SystemServices::SetClipboardText(m_text) ? "文章をコピーしました" : "クリップボードに書けません");
}

void SharePanel::OnSave()
{
  if (m_picture == nullptr) {
    return;
  }
  const std::string dir = UserFolders::GetPicturesDir();
  if (dir.empty()) {
    SetStatus("画像の保存先が見つかりません");
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%d_%H%M%S", &local);
  // Never over an earlier picture: a second save in the same second gets a number.
  std::string path = dir + "/soranotama_" + stamp + ".png";
  std::error_code ec;
  // Tries the plain name, then _2, _3 and so on until one is free. With the error code, exists
  // does not throw; if the check itself fails it returns false, and the loop ends with the name at
  // hand.
  for (int n = 2; std::filesystem::exists(path, ec); ++n) {
    path = dir + "/soranotama_" + stamp + "_" + std::to_string(n) + ".png";
  }
  if (!m_picture->SavePng(path)) {
    SetStatus("画像を保存できません");
    return;
  }
  // Reached only after a successful write, so a failed save leaves the path of the last good one.
  m_saved_path = path;
  SetStatus("画像を保存しました\n" + path);
}

std::string SharePanel::GetWebShareAddress() const
{
  return m_web_share + SystemServices::EscapeUriData(m_text);
}

void SharePanel::OnWeb()
{
  if (m_web_share.empty()) {
    SetStatus("投稿先が設定されていません");
    return;
  }
  // Said only once the browser has answered: a press that opened nothing is told so.
  SetStatus(TEXT_WEB_OPENING);
  // The answer may come after the panel is destroyed. m_life dies with the panel, so an expired
  // weak_ptr tells the callback not to touch `this`.
  SystemServices::OpenURL(GetWebShareAddress(), [life = std::weak_ptr<int>(m_life), this](bool opened) {
    if (!life.expired()) {
      SetStatus(opened ? TEXT_WEB_OPENED : TEXT_WEB_FAILED);
    }
  });
}

void SharePanel::OnClose()
{
  if (DisplayObject* view = GetView()) {
    view->SetActive(false);
  }
  // Frees the picture once the view showing it is hidden. The text stays, and the next Share
  // replaces both.
  m_picture.reset();
}
