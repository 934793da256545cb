#pragma once
// The one way to open a modal window: every request from the game comes through here and is
// routed to that window's SetData, which shows and fills it (and ignores a request while its
// window is already shown). The result window opens behind a full-screen flash of the overlay
// image. This class keeps no record of which window is open and never closes one: each window
// closes itself.
//
// The windows are separate components that join the router as they are written: each registers
// its SetData entry with RegisterWindow (in WindowComponents::Register, before the screen is
// built); the router then binds that window's root in the screen layout by its name
// ("window_result", "window_continue", ...) and deactivates it at creation.

#include "game/RunWindows.h"
#include "platform/scene/Manager.h"

class DisplayObject;
class Image;

class WindowManager : public Manager<WindowManager>, public RunWindows
{
public:
  SORANO_COMPONENT(WindowManager)

  enum class eWindow
  {
    TYPE_RESULT = 0,
    TYPE_CONTINUE = 1,
    TYPE_OPTION = 2,
    TYPE_RANKING = 3,
    TYPE_HELP = 4,
    TYPE_INPUT_NAME = 5,
    TYPE_MAX = 6,
  };

  /// A window's SetData as the router calls it: the window's root object and the `result` flag
  /// (only the ranking window reads it).
  using SetDataEntry = void (*)(DisplayObject* window, bool result);

  /// Makes a window known to the router; null takes it out again. Call before the screen is built
  /// (the router binds the roots of the registered windows at its creation).
  static void RegisterWindow(eWindow type, SetDataEntry entry);
  /// The name of the window's root in the screen layout ("window_result", ...).
  static const char* GetWindowName(eWindow type);

  /// Registers the single instance, binds the overlay "image_alpha" and the root of every
  /// registered window, deactivates those windows, and declares what the continue and name
  /// windows will show (Engine::GetTextAhead).
  void Awake() override;

  /// True when that window has registered and its root was found: a Show request then opens it.
  bool CanShow(eWindow type) const;
  /// CanShow for the two windows a run's end may open (RunWindows).
  bool CanShowContinue() const override { return CanShow(eWindow::TYPE_CONTINUE); }
  bool CanShowInputName() const override { return CanShow(eWindow::TYPE_INPUT_NAME); }

  /// Flashes the overlay for 0.5 s and, at its full opacity, opens the result window.
  void ShowResult() override;
  /// Opens the continue window (GameManager's game over, after 0.5 s); its buttons end in
  /// GameManager's Continue or GameOver.
  void ShowContine() override;
  /// Bound to the play screen's option button.
  void ShowOption();
  /// `result` is true when the result window asks, false when the option window asks.
  void ShowRanking(bool result);
  /// Opens the help window on its first page (from the option window).
  void ShowHelp();
  /// Opens the name input window (the run's end, when the player has no name); it calls
  /// GameManager's GameOver(false) as it closes.
  void ShowInputName() override;
  /// The overlay flash: shown at alpha 0, to 1 over `time` and back to 0 over `time` (linear,
  /// game clock), then hidden.
  void ShowAlpla(float time);

  Image* image_alpha = nullptr; ///< full-screen overlay; its colour comes from the layout
  DisplayObject* window_result = nullptr;
  DisplayObject* window_continue = nullptr;
  DisplayObject* window_option = nullptr;
  DisplayObject* window_ranking = nullptr;
  DisplayObject* window_help = nullptr;
  DisplayObject* window_input_name = nullptr;

private:
  DisplayObject*& GetWindowRoot(eWindow type);
  DisplayObject* GetWindowRoot(eWindow type) const;
  void Show(eWindow type, bool result);
  void DeclareShownTexts() const;

  inline static SetDataEntry s_entries[static_cast<int>(eWindow::TYPE_MAX)] = {};
};
