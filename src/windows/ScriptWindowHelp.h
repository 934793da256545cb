#pragma once
// The how-to-play window: ten pages, one per topic, chosen with a row of tab buttons or stepped
// through with two bobbing arrows (and the left and right keys). Each page is one formatted text
// in a vertical scroll view, always shown from its top. The page last shown is remembered for the
// rest of the application's life and the window reopens on it.
//
// Layout, below the window's root: "image_window" (the panel), "scroll_rect" (a ScrollView whose
// child "content" carries the page label "text_help"), "button_tab0" … "button_tab9" (each with a
// child label "Text"), "button_left", "button_right" and "button_close".

#include "platform/scene/Component.h"

#include <array>
#include <string>

class Button;
class Image;
class ScrollView;
class Text;

class ScriptWindowHelp : public Component
{
public:
  SORANO_COMPONENT(ScriptWindowHelp)

  enum class eHelpType
  {
    TYPE_NONE = -1,
    TYPE_ROLE = 0,
    TYPE_ENEMY = 1,
    TYPE_FIELD = 2,
    TYPE_TAMA = 3,
    TYPE_EXP = 4,
    TYPE_RANKING = 5,
    TYPE_OPTION = 6,
    TYPE_OFFLINE = 7,
    TYPE_DATADELETE = 8,
    TYPE_LAST = 9,
  };
  static constexpr int PAGE_COUNT = 10;

  /// Binds the layout, captions and wires the ten tabs and starts the arrows' bobbing.
  void Awake() override;
  void OnDestroy() override;

  /// Opens the window on the remembered page (the first page the first time). Ignored while
  /// the window is shown.
  void SetData();
  /// Shows page `type` (a tab with `se` true plays "se_ok"); outside 0 to 9 the label is empty.
  void OnClick(int type, bool se);
  /// 0 steps to the previous page, any other value to the next.
  void OnMove(int dir);
  void OnClose(bool se);

  bool IsShown() const;
  eHelpType GetHelpType() const { return help_type; }

  /// The caption of tab `type` and the text of its page; empty outside 0 to 9.
  static std::string GetCaption(int type);
  static std::string GetPageText(int type);

  eHelpType help_type = eHelpType::TYPE_NONE;
  Image* image_window = nullptr;
  Text* text_help = nullptr;
  ScrollView* scroll_rect = nullptr;
  std::array<Button*, PAGE_COUNT> button_list = {};
  Button* button_left = nullptr;
  Button* button_right = nullptr;
  Button* button_close = nullptr;
};
