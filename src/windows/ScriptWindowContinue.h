#pragma once
// The one continue of a run. GameManager opens it (through WindowManager) after the first defeat
// of a run; the player either watches a rewarded video, and play resumes with full HP, a
// piercing continue ball and every lock released, or gives up and the run ends. While it is
// open the game stays in its game-over state, so the field takes no input; it waits without a
// time limit.
//
// Layout, below the window's root: "image_window" (the panel that slides in and out),
// "image_chara" (a portrait from the sheet "Image/minisd_16", picked at random on each opening),
// "button_movie" (the video) and "button_give_up".

#include "platform/scene/Component.h"

class Button;
class DisplayObject;
class Image;
struct AdReward;

class ScriptWindowContinue : public Component
{
public:
  SORANO_COMPONENT(ScriptWindowContinue)

  static constexpr int PORTRAIT_COUNT = 11;
  /// The sheet of the portraits, loaded when the window is built.
  static constexpr const char* PORTRAIT_SHEET = "Image/minisd_16";
  static constexpr float REWARD_WAIT = 0.3f;

  /// Binds the layout, wires the buttons and starts the portrait's rocking and the video
  /// button's pulse (they run for the whole life of the window).
  void Awake() override;
  void OnDestroy() override;

  /// Opens the window: the panel rises from below and a new portrait is picked. Ignored while
  /// the window is shown (closing included).
  void SetData();
  /// The video button: asks for the rewarded video; the reward arrives in GetReward.
  void OnMovie();
  /// The video was watched to its end: 0.3 s of game time after the video (the clock stands
  /// still while it plays), the run continues and the window closes.
  void GetReward(const AdReward& reward);
  /// The give-up button: the run ends. A second press while the window closes does nothing.
  void GiveUp();

  bool IsShown() const;
  /// True from a choice until the window has gone: the buttons then do nothing.
  bool IsClosing() const { return m_closing; }

  Image* image_window = nullptr;
  Button* button_movie = nullptr;
  Button* button_give_up = nullptr;
  Image* image_chara = nullptr;

private:
  void Close();

  bool m_closing = false;
};
