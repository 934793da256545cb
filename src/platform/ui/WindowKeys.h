#pragma once
// The desktop keys of the windows. Each window says at its creation which of its buttons Escape
// and Enter press (its closing and its confirming button, the help window's arrows for the left
// and right keys). Tab and Shift+Tab move a visible focus, the screen's ring "key_focus", over
// the window's controls (buttons, switches, sliders, text fields) in their order on screen;
// Enter or Space then press the control that has it, and the left and right keys step a slider
// that has it. Space presses the confirming button like Enter while nothing has the focus.
//
// Every key becomes a pointer press on the control, so a key does exactly what a finger on it
// does (sounds, refusals of an unusable button, the pressed look), and replays see the press.
// While a text field has the typing focus the keys are its own, except Tab, which leaves the
// field for the next control, and Escape, which leaves it.
//
// The window that hears the keys is the topmost shown one of those made known, unless something
// drawn after it covers the middle of the screen (a share panel, a video): then no window does.
// One instance sits with the managers.

#include "platform/scene/Component.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Input.h"

#include <functional>
#include <vector>

class Button;

class WindowKeys : public Component
{
public:
  SORANO_COMPONENT(WindowKeys)

  /// Which button a key presses at this moment while no control has the focus; null when the
  /// key does nothing there.
  using ButtonFinder = std::function<Button*(eKey key)>;

  /// Makes a window known. The entry goes with the window's root (Remove, or the root's
  /// destruction through its component).
  static void Add(DisplayObject* root, ButtonFinder finder);
  static void Remove(DisplayObject* root);
  /// The root of the window that hears the keys now, or null.
  static DisplayObject* GetTopWindow();
  /// A press and release of the pointer on the middle of `button`, routed at the next frame.
  static void Press(const Button* button);
  /// The control the focus ring is on, or null.
  static DisplayObject* GetKeyFocus();
  /// The controls Tab steps through in `root` now, in their order.
  static void GetFocusables(DisplayObject* root, std::vector<DisplayObject*>& out);

  /// Binds the ring "key_focus" under the scene's root (none: the focus is not drawn).
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

private:
  struct Entry
  {
    ObjectId root; // a root destroyed unannounced is skipped
    ButtonFinder finder;
  };
  void MoveFocus(DisplayObject* root, int step);
  void SetKeyFocus(DisplayObject* control);
  /// Enter or Space on the control with the focus.
  void Activate(DisplayObject* control);
  /// Left or right on a slider with the focus: a press where its value is one step further.
  void StepSlider(DisplayObject* control, int step);

  inline static std::vector<Entry> s_entries;
  inline static WindowKeys* s_instance = nullptr;
  ObjectId m_focus;
  DisplayObject* m_ring = nullptr;
  DisplayObject* m_ring_home = nullptr;
};
