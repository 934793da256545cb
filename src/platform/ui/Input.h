#pragma once
// Pointer, keyboard and text input, one touch at a time. Platform events (or scripted input in
// headless runs and tests) are queued and routed at the input phase of the next frame, so a
// scripted press behaves exactly like a player's.

#include "platform/core/Types.h"
#include "platform/scene/FrameSystem.h"
#include "platform/ui/PointerHandler.h"

#include <string>
#include <vector>

class Camera;
class Component;
class Input;
class InputTape;

/// Sees a frame's input before it is routed: the input tape (platform/tape/) records the queued
/// events, or replaces them by the taped ones. Input calls StepInput at the start of its routing.
class InputFilter
{
public:
  virtual void StepInput(Input& input) = 0;

protected:
  ~InputFilter() = default;
};
class DisplayObject;
class Scene;

enum class eKey
{
  TYPE_NONE = 0,
  TYPE_BACKSPACE,
  TYPE_ENTER,
  TYPE_ESCAPE,
  TYPE_LEFT,
  TYPE_RIGHT,
  TYPE_PASTE, ///< Ctrl+V (or the platform's paste)
  TYPE_F1,
  TYPE_F2,
  TYPE_F5,
  TYPE_F12,
  TYPE_SPACE,    ///< Space, or a gamepad's south button: drops the ball in hand
  TYPE_TAB,      ///< Tab: the next control of a window
  TYPE_BACK_TAB, ///< Shift+Tab: the control before
};

class Input : public FrameSystem
{
public:
  Input(Scene& scene, const Camera& camera);
  ~Input() override;

  /// The input system of the running engine, or null.
  static Input* Get() { return s_instance; }

  eFramePhase GetPhase() const override { return eFramePhase::TYPE_INPUT; }
  void Step() override;

  // Feeding input (the engine from platform events; tests and the self-play bot directly).
  void PushPointerDown(Vec2 screen);
  void PushPointerMove(Vec2 screen);
  void PushPointerUp(Vec2 screen);
  void PushPointerDownWorld(Vec2 world);
  void PushPointerMoveWorld(Vec2 world);
  void PushPointerUpWorld(Vec2 world);
  void PushScroll(Vec2 screen, float amount);
  void PushKey(eKey key);
  void PushText(const std::string& utf8);
  void SetComposition(const std::string& utf8) { m_composition = utf8; }
  /// The window gained or lost the keyboard focus (the player switched away and back).
  void PushWindowFocus(bool focused);
  /// How far the held aim keys or the gamepad's stick push, -1 (left) … 1 (right), 0 at rest.
  /// Set each frame by the engine; what it moves reaches the game as pointer input.
  void SetAimAxis(float axis) { m_aim_axis = axis < -1.0f ? -1.0f : axis > 1.0f ? 1.0f : axis; }

  /// Passes this input through `filter` before each routing (not owned; null detaches). The
  /// engine sets its input tape here (Engine::SetTape).
  void SetFilter(InputFilter* filter) { m_filter = filter; }

  // State after this frame's routing.
  bool IsPressed() const { return m_pressed; }
  Vec2 GetPointerScreen() const { return m_pointer_screen; }
  Vec2 GetPointerWorld() const;
  /// Keys pressed and text typed during this frame (valid until the next Step).
  bool WasKeyPressed(eKey key) const
  {
    // Asked by several components every frame; most frames have no key at all.
    for (const eKey k : m_keys) {
      if (k == key) {
        return true;
      }
    }
    return false;
  }
  const std::string& GetTypedText() const { return m_typed_text; }
  const std::string& GetComposition() const { return m_composition; }
  /// Whether the window has the focus, and whether that changed during this frame.
  bool HasWindowFocus() const { return m_window_focus; }
  bool WasWindowFocusChanged() const { return m_window_focus_changed; }
  float GetAimAxis() const { return m_aim_axis; }

  /// Ends the gesture in progress without a release: its handler hears nothing more (a touch the
  /// system took away). Call from game logic that reacts to this frame's routed input only, so a
  /// replay of the same input cancels at the same moment.
  void CancelPress();

  /// The topmost graphic under a world point that takes pointer input, or null.
  DisplayObject* Raycast(Vec2 world) const;
  /// The component that owns text typing (a focused input field), or null.
  Component* GetFocus() const { return m_focus; }
  void SetFocus(Component* focus);

private:
  friend class InputTape; // records the queued events, or refills the queues from its stream

  enum class eEventType
  {
    TYPE_DOWN,
    TYPE_MOVE,
    TYPE_UP,
    TYPE_SCROLL,
  };
  struct PointerEvent
  {
    eEventType type;
    Vec2 screen;
    float amount;
  };

  void Route(const PointerEvent& e);
  void RaycastInto(DisplayObject* object, Vec2 world, DisplayObject*& hit) const;
  PointerHandler* FindHandler(DisplayObject* object, Component** owner) const;
  PointerHandler* ResolvePressHandler() const;

  inline static Input* s_instance = nullptr;
  Scene& m_scene;
  const Camera& m_camera;
  std::vector<PointerEvent> m_queue;
  std::vector<eKey> m_keys_queue;
  std::vector<eKey> m_keys;
  std::string m_text_queue;
  std::string m_typed_text;
  std::string m_composition;
  bool m_pressed = false;
  Vec2 m_pointer_screen;
  Vec2 m_press_world;
  Vec2 m_last_world;
  // The handler that took the current gesture, held by its object's id so that a handler
  // destroyed mid-gesture is simply dropped.
  uint32_t m_press_object_index = 0;
  uint32_t m_press_object_generation = 0;
  Component* m_press_component = nullptr;
  DisplayObject* m_press_hit = nullptr;
  Component* m_focus = nullptr;
  std::vector<bool> m_window_focus_queue;
  bool m_window_focus = true;
  bool m_window_focus_changed = false;
  float m_aim_axis = 0.0f;
  InputFilter* m_filter = nullptr;
};
