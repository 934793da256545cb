#pragma once
// The platform under the Engine: starting and stopping the system's video and events, the window
// (or, headless, an offscreen picture) with its renderer, the events of mouse, keyboard, gamepads
// and window in the engine's own terms, held keys and sticks, typing, and reading the drawn
// screen back. The Engine keeps every rule (placement, pacing, focus, the input tape); this is
// only the platform, chosen at build time (src/platform/engine/sdl/ on the desktop).
//
// One per engine, main thread only. Destroying it closes everything it opened.

#include "platform/ui/Input.h"

#include <memory>
#include <string>

struct CapturedImage;
struct NativeRenderer;

enum class eWindowEvent
{
  TYPE_NONE = 0,
  TYPE_QUIT,              ///< the window was closed
  TYPE_RESIZED,           ///< the window or its drawable changed size
  TYPE_FOCUS,             ///< `focused`: gained or lost (minimising loses it)
  TYPE_POINTER_DOWN,      ///< the left button or a finger, at `x`, `y` in window points
  TYPE_POINTER_MOVE,      ///< at `x`, `y`
  TYPE_POINTER_UP,        ///< at `x`, `y`
  TYPE_SCROLL,            ///< `amount` notches at the pointer's `x`, `y`
  TYPE_KEY,               ///< `key`; a paste brings the clipboard in `text` when `has_text`
  TYPE_TEXT,              ///< typed `text` (UTF-8)
  TYPE_COMPOSITION,       ///< the input method's unfinished `text`
  TYPE_TOGGLE_FULLSCREEN, ///< F11 or Alt+Enter
};

/// A display's place and size in screen points.
struct DisplayBounds
{
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct WindowEvent
{
  eWindowEvent type = eWindowEvent::TYPE_NONE;
  int x = 0;
  int y = 0;
  float amount = 0.0f;
  bool focused = false;
  eKey key = eKey::TYPE_NONE;
  bool has_text = false;
  std::string text; ///< kept between events, so polling allocates only for long texts
};

class WindowBackend
{
public:
  WindowBackend();
  ~WindowBackend();
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  /// Starts the platform's video, events and timers, and gamepads unless `headless` (their
  /// failure only warns). Headless video is the platform's stand-in that shows nothing. False
  /// (see GetError) when the platform cannot start.
  bool Start(bool headless);
  /// The last failure's reason, for log lines.
  static const char* GetError();

  /// Headless: an offscreen RGBA picture of `width` × `height` and a software renderer on it.
  bool OpenOffscreen(int width, int height);
  /// A resizable window, centred or at `x`, `y`, filling the screen when `fullscreen`, no smaller
  /// than `min_side` either way; then its renderer (accelerated with vsync, else software). False
  /// when the window cannot open (see GetError); HasRenderer tells about the renderer.
  bool OpenWindow(const std::string& title, bool centered, int x, int y, int width, int height, bool fullscreen,
                  int min_side);
  /// The window's icon from a picture file; false when it cannot be read.
  bool SetIcon(const std::string& file);
  bool HasWindow() const;
  bool HasRenderer() const { return GetRenderer() != nullptr; }
  /// The renderer the render library draws with; owned here, null before an Open.
  NativeRenderer* GetRenderer() const;

  /// The displays' count and the bounds of one in screen points (false when unknown).
  int GetDisplayCount() const;
  bool GetDisplayBounds(int display, DisplayBounds& out) const;
  bool IsFullscreen() const;
  void SetFullscreen(bool fullscreen);
  bool IsMinimizedOrMaximized() const;
  void GetWindowSize(int& width, int& height) const;
  void GetWindowPosition(int& x, int& y) const;
  void Hide();

  /// The renderer's output in pixels; false when it cannot tell.
  bool GetOutputSize(int& width, int& height) const;
  /// Draws a `width` × `height` screen scaled into the window.
  void SetLogicalSize(int width, int height);
  void Present();
  /// Reads the drawn (not yet presented) screen back; false when the renderer refused.
  bool ReadPixels(CapturedImage& out) const;
  /// Reads rows [top, bottom) of the drawn screen into the same rows of `out`, which must be
  /// sized to the screen already; false when the renderer refused.
  bool ReadPixelRows(int top, int bottom, CapturedImage& out) const;

  /// The next event, false when none is left. Gamepads coming and going are handled inside.
  bool PollEvent(WindowEvent& event);
  /// Lets the platform process its events without delivering them (headless); true once SIGTERM
  /// or SIGINT asked the run to quit.
  bool PumpEvents();
  /// The aim the held arrow keys, A and D, d-pads and left sticks give together: -1 … 1 each
  /// (a stick past its dead zone by its lean).
  float GetHeldAim() const;
  /// Shows or hides the platform's keyboard or input method for typing.
  void SetTextInput(bool on);
  /// Sleeps the thread.
  static void Delay(int milliseconds);

private:
  struct Native;
  std::unique_ptr<Native> m_native;
};
