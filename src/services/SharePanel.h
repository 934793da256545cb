#pragma once
// The desktop's share sheet: a panel of our own over the screen with the picture and the text,
// and buttons to copy the text to the clipboard, save the picture into the user's pictures
// folder, open the social network's web share address with the text filled in, and close.
// Opening it returns at once; the game runs on beneath it until the player closes it.

#include "platform/scene/DisplayObject.h"
#include "services/ShareSheet.h"

#include <memory>
#include <string>

class Texture2D;
class Text;

class SharePanel : public ShareSheet
{
public:
  /// `web_share` is the network's share address; the percent-encoded text is appended to it.
  explicit SharePanel(std::string web_share);
  ~SharePanel() override;

  /// Builds Layout/share_panel.json over the screen (once) and fills it. The picture is read
  /// from `file_path` now, so a later share may replace the file.
  void Share(const std::string& text, const std::string& subject, const std::string& file_path) override;
  bool IsOpen() const override;

  /// Builds Layout/share_panel.json over the screen, hidden, unless it is built already; the
  /// owner calls it at start-up so that no share parses the layout in play. False without a
  /// screen or with a broken layout (logged).
  bool Build();

  static constexpr const char* TEXT_WEB_OPENING = "ブラウザを開いています…";
  static constexpr const char* TEXT_WEB_OPENED = "ブラウザで投稿画面を開きました";
  static constexpr const char* TEXT_WEB_FAILED =
      "ブラウザを開けませんでした\n「文章をコピー」から貼り付けて投稿してください";

  /// The panel's buttons, as the player presses them. The web button's result shows once the
  /// browser has answered (a frame or a few later).
  void OnCopy();
  void OnSave();
  void OnWeb();
  void OnClose();

  /// The address the web button opens for the current text.
  std::string GetWebShareAddress() const;
  /// The file the last save wrote, empty before one.
  const std::string& GetSavedPath() const { return m_saved_path; }
  const std::string& GetText() const { return m_text; }
  std::string GetStatus() const;
  const Texture2D* GetPicture() const { return m_picture.get(); }
  DisplayObject* GetView() const { return DisplayObject::Resolve(m_view); }

private:
  void SetStatus(const std::string& status);

  std::string m_web_share;
  std::string m_text;
  std::string m_saved_path;
  std::shared_ptr<int> m_life = std::make_shared<int>(0); // the browser's answer finds the panel gone
  std::unique_ptr<Texture2D> m_picture;
  ObjectId m_view;
  Text* m_status = nullptr;
};
