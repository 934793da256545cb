/*
 * Wraps one SDL window, or an off-screen surface for a headless run, together with its renderer,
 * gamepads and input. Start comes first, then OpenWindow or OpenOffscreen; the handles they make
 * are kept in Native until the destructor releases them. PollEvent turns SDL's queue into the
 * game's own events one at a time, while GetHeldAim reads what is held down at the moment. Two
 * things outside that queue can also end the game: a lost X11 display, which PollEvent reports as
 * a quit, and a signal in a headless run, which PumpEvents reports.
 */
#include "platform/engine/WindowBackend.h"

#include "platform/core/Log.h"
#include "platform/render/CapturedImage.h"
#include "platform/render/RenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <dlfcn.h>
#define SORANO_WATCH_X11 1
#endif

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace {
// Set once the connection to the display is gone (the window killed from outside, the X server
// ended); the next poll reads it as a quit.
std::atomic<bool> g_display_lost{false};
// Stays set: from then on nothing is sent to the display. A call on a dead connection can wait
// for an answer that never comes (the renderer's swap, say), and the game is quitting anyway.
std::atomic<bool> g_display_gone{false};

#ifdef SORANO_WATCH_X11
// Xlib answers a lost connection with exit(1) from inside whatever call noticed it: no replay
// written, the save left open. An exit handler that returns makes that call return instead, the
// display stays dead (later calls on it do nothing), and the game quits as from a close.
void OnDisplayLost(Display*, void*)
{
  // PollEvent clears the first flag when it reports the quit; Present, Hide and the destructor
  // test the second, which has to outlast that.
  g_display_lost = true;
  g_display_gone = true;
}

// Xlib's own handler ends the process before the exit handler is asked.
int OnDisplayError(Display*)
{
  g_display_lost = true;
  g_display_gone = true;
  return 0;
}

// Needs a window that already exists, because the X11 connection is taken from it. Under another
// video driver, such as Wayland, it leaves everything as it was.
void WatchDisplay(SDL_Window* window)
{
  SDL_SysWMinfo info;
  // SDL reads the version in the struct to know which layout the caller was built with, so it has
  // to be filled in before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  // SDL loads Xlib itself; the handler's setter is only in Xlib 1.7 and later.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  using SetExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);
  // RTLD_NOLOAD gives a handle only if Xlib is already in the process, and dlsym gives null for a
  // function this Xlib lacks; either way the pointer ends up null.
  auto set = xlib != nullptr ? reinterpret_cast<SetExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler")) : nullptr;
  using SetHandler = int (*(*)(int (*)(Display*)))(Display*);
  auto set_handler = xlib != nullptr ? reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler")) : nullptr;
  // The two are installed together or not at all: the first keeps Xlib's own handler from ending
  // the process, the second keeps the exit that follows from doing so.
  if (set != nullptr && set_handler != nullptr) {
    set_handler(OnDisplayError);
    set(info.info.x11.display, OnDisplayLost, nullptr);
  } else {
    Log::Warning("this Xlib cannot keep a lost display from ending the game at once");
  }
  // Gives back the reference dlopen took; SDL's own reference keeps the library, and the handlers
  // set in it, in place.
  if (xlib != nullptr) {
    dlclose(xlib);
  }
}
#endif
} // namespace

namespace {
// Set by SIGTERM or SIGINT in a headless run (a window's run hears them as SDL's quit event).
volatile std::sig_atomic_t g_quit_signal = 0;

extern "C" void OnQuitSignal(int)
{
  // A signal can land in the middle of any call, so the handler does no more than store a flag.
  // Nothing clears it: PumpEvents goes on returning true.
  g_quit_signal = 1;
}

// TYPE_NONE makes PollEvent drop the key press. Typed characters lose nothing by it, since they
// arrive separately as SDL_TEXTINPUT.
eKey MapKey(SDL_Keycode key, Uint16 mod)
{
  switch (key) {
  case SDLK_BACKSPACE: return eKey::TYPE_BACKSPACE;
  case SDLK_RETURN:
  case SDLK_KP_ENTER: return eKey::TYPE_ENTER;
  case SDLK_ESCAPE:
  case SDLK_AC_BACK: return eKey::TYPE_ESCAPE;
  case SDLK_LEFT: return eKey::TYPE_LEFT;
  case SDLK_RIGHT: return eKey::TYPE_RIGHT;
  case SDLK_F1: return eKey::TYPE_F1;
  case SDLK_F2: return eKey::TYPE_F2;
  case SDLK_F5: return eKey::TYPE_F5;
  case SDLK_F12: return eKey::TYPE_F12;
  case SDLK_SPACE: return eKey::TYPE_SPACE;
  case SDLK_TAB: return (mod & KMOD_SHIFT) != 0 ? eKey::TYPE_BACK_TAB : eKey::TYPE_TAB;
  case SDLK_v: return (mod & KMOD_CTRL) != 0 ? eKey::TYPE_PASTE : eKey::TYPE_NONE;
  default: return eKey::TYPE_NONE;
  }
}
// A stick pushed less than this is at rest (sticks never centre exactly).
constexpr int STICK_DEAD_ZONE = 8000;
} // namespace

// Owns every handle in it. The off-screen surface is the memory its software renderer draws into,
// so it has to outlive that renderer.
struct WindowBackend::Native
{
  // Set once SDL_Init has succeeded; the destructor shuts SDL down only then.
  bool started = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* offscreen = nullptr;
  std::vector<SDL_GameController*> controllers;

  void OpenGameController(int device_index)
  {
    if (SDL_IsGameController(device_index) == SDL_FALSE) {
      return;
    }
    if (SDL_GameController* pad = SDL_GameControllerOpen(device_index)) {
      controllers.push_back(pad);
      Log::Info(std::string("ゲームパッドをつなぎました: ") + SDL_GameControllerName(pad));
    }
  }

  // A removal names the pad by its joystick instance id, whereas an arrival gives a device index,
  // so the open pads are searched for the id. An id that was never opened is ignored.
  void CloseGameController(SDL_JoystickID id)
  {
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
        SDL_GameControllerClose(*it);
        controllers.erase(it);
        return;
      }
    }
  }
};

WindowBackend::WindowBackend() : m_native(std::make_unique<Native>())
{
}

WindowBackend::~WindowBackend()
{
  Native& n = *m_native;
  if (g_display_gone) {
    return; // the window, the renderer and SDL's video go with the process
  }
  for (SDL_GameController* pad : n.controllers) {
    SDL_GameControllerClose(pad);
  }
  if (n.renderer != nullptr) {
    // Withdraws the pointers given in OpenOffscreen before the renderer and surface behind them
    // are destroyed.
    if (n.offscreen != nullptr) {
      RenderBackend::SetOffscreenTarget(nullptr, nullptr);
    }
    SDL_DestroyRenderer(n.renderer);
  }
  if (n.offscreen != nullptr) {
    SDL_FreeSurface(n.offscreen);
  }
  if (n.window != nullptr) {
    SDL_DestroyWindow(n.window);
  }
  if (n.started) {
    IMG_Quit();
    SDL_Quit();
  }
}

// The hints go before SDL_Init because the video driver is chosen there. A failure returns with
// `started` still false; missing gamepad support is only logged.
bool WindowBackend::Start(bool headless)
{
  if (headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  }
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1"); // one touch arrives as the mouse
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    return false;
  }
  if (!headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("ゲームパッドは使えません: ") + SDL_GetError()); // the keyboard still plays
  }
  m_native->started = true;
  if (headless) {
    // In place of SDL's own handlers, which only queue a quit event: a flag costs a frame nothing
    // to read.
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
  }
  IMG_Init(IMG_INIT_PNG);
  return true;
}

const char* WindowBackend::GetError()
{
  return SDL_GetError();
}

// Makes no window, so HasWindow stays false, and drawing goes to plain memory. False means that
// the surface or its renderer could not be made.
bool WindowBackend::OpenOffscreen(int width, int height)
{
  Native& n = *m_native;
  n.offscreen = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  n.renderer = n.offscreen != nullptr ? SDL_CreateSoftwareRenderer(n.offscreen) : nullptr;
  if (n.renderer != nullptr) {
    SDL_SetRenderDrawBlendMode(n.renderer, SDL_BLENDMODE_BLEND);
    // "1" asks for linear filtering. SDL reads the hint as each texture is created, so it has to
    // be set before the textures are.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    RenderBackend::SetOffscreenTarget(reinterpret_cast<NativeRenderer*>(n.renderer),
                                      reinterpret_cast<NativePicture*>(n.offscreen));
  }
  return n.renderer != nullptr;
}

// True says that the window exists, not that it can be drawn to: if both attempts at a renderer
// fail, GetRenderer returns null. With `centered` set, x and y are ignored.
bool WindowBackend::OpenWindow(const std::string& title, bool centered, int x, int y, int width, int height,
                               bool fullscreen, int min_side)
{
  Native& n = *m_native;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  n.window = SDL_CreateWindow(title.c_str(), centered ? SDL_WINDOWPOS_CENTERED : x,
                              centered ? SDL_WINDOWPOS_CENTERED : y, width, height, flags);
  if (n.window == nullptr) {
    return false;
  }
  SDL_SetWindowMinimumSize(n.window, min_side, min_side);
#ifdef SORANO_WATCH_X11
  WatchDisplay(n.window);
#endif
  n.renderer = SDL_CreateRenderer(n.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (n.renderer == nullptr) {
    // The fallback asks for no vsync, so Present need not wait for the display here.
    n.renderer = SDL_CreateRenderer(n.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (n.renderer != nullptr) {
    SDL_SetRenderDrawBlendMode(n.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  }
  return true;
}

bool WindowBackend::SetIcon(const std::string& file)
{
  SDL_Surface* icon = IMG_Load(file.c_str());
  if (icon == nullptr) {
    return false;
  }
  SDL_SetWindowIcon(m_native->window, icon);
  // SDL keeps its own copy of the icon, so the surface can go at once.
  SDL_FreeSurface(icon);
  return true;
}

bool WindowBackend::HasWindow() const
{
  return m_native->window != nullptr;
}

NativeRenderer* WindowBackend::GetRenderer() const
{
  return reinterpret_cast<NativeRenderer*>(m_native->renderer);
}

int WindowBackend::GetDisplayCount() const
{
  return SDL_GetNumVideoDisplays();
}

// Leaves `out` untouched when SDL does not know the display.
bool WindowBackend::GetDisplayBounds(int display, DisplayBounds& out) const
{
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(display, &bounds) != 0) {
    return false;
  }
  out = {bounds.x, bounds.y, bounds.w, bounds.h};
  return true;
}

bool WindowBackend::IsFullscreen() const
{
  SDL_Window* window = m_native->window;
  // The desktop flag includes the bit of SDL_WINDOW_FULLSCREEN, so this test is true for either
  // kind of full screen.
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowBackend::SetFullscreen(bool fullscreen)
{
  SDL_SetWindowFullscreen(m_native->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool WindowBackend::IsMinimizedOrMaximized() const
{
  return (SDL_GetWindowFlags(m_native->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0;
}

void WindowBackend::GetWindowSize(int& width, int& height) const
{
  SDL_GetWindowSize(m_native->window, &width, &height);
}

void WindowBackend::GetWindowPosition(int& x, int& y) const
{
  SDL_GetWindowPosition(m_native->window, &x, &y);
}

void WindowBackend::Hide()
{
  // SDL waits for the display to say the window is unmapped, which a dead connection never does.
  if (g_display_gone) {
    return;
  }
  SDL_HideWindow(m_native->window);
}

// Counts the renderer's pixels, which on a high-DPI display can be more than the units
// GetWindowSize reports.
bool WindowBackend::GetOutputSize(int& width, int& height) const
{
  return SDL_GetRendererOutputSize(m_native->renderer, &width, &height) == 0;
}

// SDL scales drawing from this size to the real output and keeps its proportions, leaving bars
// where the shapes differ.
void WindowBackend::SetLogicalSize(int width, int height)
{
  SDL_RenderSetLogicalSize(m_native->renderer, width, height);
}

void WindowBackend::Present()
{
  if (g_display_gone) {
    return;
  }
  SDL_RenderPresent(m_native->renderer);
}

// Call it before Present, since the back buffer's contents are not guaranteed afterwards.
bool WindowBackend::ReadPixels(CapturedImage& out) const
{
  int w = 0;
  int h = 0;
  if (!GetOutputSize(w, h)) {
    return false;
  }
  out.width = w;
  out.height = h;
  // Four bytes a pixel, rows without padding: 1280 by 720 takes 3,686,400 bytes at 5,120 a row.
  // The cast comes first so that the product is not computed in int.
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  return SDL_RenderReadPixels(m_native->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
}

// `out` must already have its width and enough room for the rows up to `bottom`, which is itself
// excluded. Each band lands at its place in the full picture: with width 800, rows 100 to 150
// start at byte 320,000 and fill 50 rows.
bool WindowBackend::ReadPixelRows(int top, int bottom, CapturedImage& out) const
{
  const SDL_Rect band{0, top, out.width, bottom - top};
  return SDL_RenderReadPixels(m_native->renderer, &band, SDL_PIXELFORMAT_RGBA32,
                              out.rgba.data() + static_cast<size_t>(top) * out.width * 4, out.width * 4) == 0;
}

// Goes through the queue until something matters to the game, and returns false once it is empty.
// Apart from has_text, fields that do not belong to the reported type keep their old values, so
// read `type` first.
bool WindowBackend::PollEvent(WindowEvent& event)
{
  Native& n = *m_native;
  // The exchange lets one loss produce one quit event.
  if (g_display_lost.exchange(false)) {
    Log::Warning("the connection to the display is gone; the game quits");
    event.has_text = false;
    event.type = eWindowEvent::TYPE_QUIT;
    return true;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    event.has_text = false;
    switch (e.type) {
    case SDL_QUIT: event.type = eWindowEvent::TYPE_QUIT; return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        // SDL can send both kinds for one change, so the same resize may be reported twice. No
        // size comes with it; the caller has to ask.
        event.type = eWindowEvent::TYPE_RESIZED;
        return true;
      }
      // A window hidden (a browser's tab put away, a phone locked) is out of play as a
      // minimised one is.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
        event.type = eWindowEvent::TYPE_FOCUS;
        event.focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        return true;
      }
      break;
    // Pads are opened and closed here without returning an event. SDL also announces those plugged
    // in before the start, so they take this path too.
    case SDL_CONTROLLERDEVICEADDED: n.OpenGameController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: n.CloseGameController(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
      // Buttons become the keys they stand for: A is space, Start and B are escape.
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
        event.type = eWindowEvent::TYPE_KEY;
        event.key = eKey::TYPE_SPACE;
        return true;
      }
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START || e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
        event.type = eWindowEvent::TYPE_KEY;
        event.key = eKey::TYPE_ESCAPE;
        return true;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        event.type = e.type == SDL_MOUSEBUTTONDOWN ? eWindowEvent::TYPE_POINTER_DOWN : eWindowEvent::TYPE_POINTER_UP;
        event.x = e.button.x;
        event.y = e.button.y;
        return true;
      }
      break;
    case SDL_MOUSEMOTION:
      event.type = eWindowEvent::TYPE_POINTER_MOVE;
      event.x = e.motion.x;
      event.y = e.motion.y;
      return true;
    case SDL_MOUSEWHEEL:
      event.type = eWindowEvent::TYPE_SCROLL;
      SDL_GetMouseState(&event.x, &event.y);
      event.amount = static_cast<float>(e.wheel.y);
      return true;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = e.key.keysym.sym;
      if (sym == SDLK_F11 || (sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)) {
        // A held key repeats, and each repeat would switch the mode back again. Alt+Enter is
        // tested before MapKey, which would make it a plain enter.
        if (e.key.repeat == 0) {
          event.type = eWindowEvent::TYPE_TOGGLE_FULLSCREEN;
          return true;
        }
        break;
      }
      const eKey key = MapKey(sym, e.key.keysym.mod);
      if (key == eKey::TYPE_NONE) {
        break;
      }
      event.type = eWindowEvent::TYPE_KEY;
      event.key = key;
      if (key == eKey::TYPE_PASTE) {
        // The copy belongs to the caller and is freed with SDL_free. Without one the paste is
        // still reported, with has_text false.
        if (char* clip = SDL_GetClipboardText()) {
          event.text.assign(clip);
          event.has_text = true;
          SDL_free(clip);
        }
      }
      return true;
    }
    case SDL_TEXTINPUT:
      event.type = eWindowEvent::TYPE_TEXT;
      event.text.assign(e.text.text);
      return true;
    // Text still being composed in an input method; the finished text comes as SDL_TEXTINPUT.
    case SDL_TEXTEDITING:
      event.type = eWindowEvent::TYPE_COMPOSITION;
      event.text.assign(e.edit.text);
      return true;
    default: break;
    }
  }
  return false;
}

bool WindowBackend::PumpEvents()
{
  SDL_PumpEvents();
  return g_quit_signal != 0;
}

// Sums the keyboard and every open pad: right is positive, opposite directions cancel, and the
// total is not clamped, so the right arrow plus one pad's right button gives 2. Scancodes go by a
// key's place, so A and D keep theirs on other layouts.
float WindowBackend::GetHeldAim() const
{
  float axis = 0.0f;
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  axis += (keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_D]) ? 1.0f : 0.0f;
  axis -= (keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_A]) ? 1.0f : 0.0f;
  for (SDL_GameController* pad : m_native->controllers) {
    axis += SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 1.0f : 0.0f;
    axis -= SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 1.0f : 0.0f;
    const int stick = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    if (std::abs(stick) > STICK_DEAD_ZONE) {
      // Past the dead zone the stick's lean sets the speed, so a light push aims finely.
      const float lean = static_cast<float>(std::abs(stick) - STICK_DEAD_ZONE) / (32767.0f - STICK_DEAD_ZONE);
      // A stick at 20000 gives 12000 / 24767, about 0.48; one at exactly 8000 still counts as
      // rest.
      axis += stick > 0 ? lean : -lean;
    }
  }
  return axis;
}

void WindowBackend::SetTextInput(bool on)
{
  on ? SDL_StartTextInput() : SDL_StopTextInput();
}

// Expects zero or more: the cast would turn a negative number into a very long wait.
void WindowBackend::Delay(int milliseconds)
{
  SDL_Delay(static_cast<Uint32>(milliseconds));
}
