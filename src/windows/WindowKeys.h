#pragma once
// The desktop keys of the option, help and online ranking windows. Escape presses the closing
// button of the topmost of these windows (with none of them shown, DesktopControls answers
// Escape: the play screen's option button, the other windows' escape buttons), Enter presses the confirming button of
// the topmost window, and the left and right keys press the help window's arrows. Every key becomes a pointer press on
// that button, so a key does exactly what a finger on the button does (sounds, refusals of an unusable button, the
// pressed look). Keys are left alone while a text field has the focus.
//
// One instance sits with the managers; the windows say at their creation which of their buttons
// the keys press, in the order they stack on screen.

#include "platform/scene/Component.h"
#include "platform/ui/Input.h"

#include <functional>
#include <vector>

class Button;
class DisplayObject;

class WindowKeys : public Component
{
public:
  SORANO_COMPONENT(WindowKeys)

  /// Stacking of the windows that use the keys.
  static constexpr int LAYER_OPTION = 0;
  static constexpr int LAYER_RANKING = 1;
  static constexpr int LAYER_HELP = 2;

  /// Which button a key presses at this moment; null when the key does nothing there.
  using ButtonFinder = std::function<Button*(eKey key)>;

  /// Makes a window known; `layer` orders windows on screen (higher is drawn above). The entry
  /// goes with the window's root (Remove, or the root's destruction through its component).
  static void Add(DisplayObject* root, int layer, ButtonFinder finder);
  static void Remove(DisplayObject* root);
  /// The root of the topmost registered window that is shown, or null.
  static DisplayObject* GetTopWindow();
  /// A press and release of the pointer on the middle of `button`, routed at the next frame.
  static void Press(const Button* button);

  void Update() override;
  void OnDestroy() override;

private:
  struct Entry
  {
    DisplayObject* root;
    int layer;
    ButtonFinder finder;
  };
  inline static std::vector<Entry> s_entries;
};
