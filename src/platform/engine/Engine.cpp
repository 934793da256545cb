#include "platform/engine/Engine.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/engine/WindowPlacement.h"
#include "platform/layout/Layout.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Resources.h"
#include "platform/render/TextRasterizer.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputTape.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#ifndef SORANO_VERSION
#define SORANO_VERSION "0.0.0"
#endif

namespace {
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
  case SDLK_v: return (mod & KMOD_CTRL) != 0 ? eKey::TYPE_PASTE : eKey::TYPE_NONE;
  default: return eKey::TYPE_NONE;
  }
}
// A stick pushed less than this is at rest (sticks never centre exactly).
constexpr int STICK_DEAD_ZONE = 8000;
} // namespace

Engine::Engine(const EngineOptions& options) : m_options(options)
{
}

Engine::~Engine()
{
  // Services that hold parts of the scene go before it; the scene's objects go before the
  // renderer that made their textures.
  m_pool.reset();
  m_input.reset();
  m_tweens.reset();
  m_physics.reset();
  m_scene.reset();
  m_audio.reset();
  m_render_context.reset();
  SavePlacement();
  for (SDL_GameController* pad : m_controllers) {
    SDL_GameControllerClose(pad);
  }
  TextRasterizer::Shutdown();
  Resources::Shutdown();
  if (m_renderer != nullptr) {
    SDL_DestroyRenderer(m_renderer);
  }
  if (m_offscreen != nullptr) {
    SDL_FreeSurface(m_offscreen);
  }
  if (m_window != nullptr) {
    SDL_DestroyWindow(m_window);
  }
  if (m_started) {
    IMG_Quit();
    SDL_Quit();
  }
  if (Camera::GetCurrent() == &m_camera) {
    Camera::SetCurrent(nullptr);
  }
  if (s_instance == this) {
    s_instance = nullptr;
  }
}

const char* Engine::GetVersion()
{
  return SORANO_VERSION;
}

bool Engine::Start()
{
  s_instance = this;
  if (m_options.headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  }
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1"); // one touch arrives as the mouse
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    Log::Error(std::string("SDL を起動できません: ") + SDL_GetError());
    return false;
  }
  if (!m_options.headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("ゲームパッドは使えません: ") + SDL_GetError()); // the keyboard still plays
  }
  m_started = true;
  IMG_Init(IMG_INIT_PNG);

  if (m_options.headless) {
    m_offscreen = SDL_CreateRGBSurfaceWithFormat(0, m_options.width, m_options.height, 32, SDL_PIXELFORMAT_RGBA32);
    m_renderer = m_offscreen != nullptr ? SDL_CreateSoftwareRenderer(m_offscreen) : nullptr;
  } else {
    OpenWindow();
    if (m_window == nullptr) {
      Log::Error(std::string("ウィンドウを開けません: ") + SDL_GetError());
      return false;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (m_renderer == nullptr) {
      m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (m_renderer == nullptr) {
    Log::Error(std::string("描画を始められません: ") + SDL_GetError());
    return false;
  }
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");

  Camera::SetCurrent(&m_camera);
  Resources::Init(m_renderer);
  TextRasterizer::Init();
  Layout::RegisterEngineComponents();
  m_render_context = std::make_unique<RenderContext>(m_renderer);
  m_scene = std::make_unique<Scene>();
  m_input = std::make_unique<Input>(*m_scene, m_camera);
  m_pool = std::make_unique<ObjectPool>(*m_scene);
  m_physics = std::make_unique<PhysicsWorld>(*m_scene);
  m_tweens = std::make_unique<TweenManager>(*m_scene);
  AudioDeviceOptions audio_options;
  audio_options.headless = m_options.headless && m_options.audio_record_path.empty();
  audio_options.record_path = m_options.audio_record_path;
  audio_options.source_count = 57; // 50 sound effects and 7 voices; music has a source of its own
  m_audio = std::make_unique<AudioDevice>(audio_options);
  UpdateScreenSize();
  return true;
}

void Engine::OpenWindow()
{
  WindowPlacement placement;
  if (!m_options.placement_file.empty()) {
    placement.Load(m_options.placement_file);
  }
  int w = placement.HasSize() ? placement.width : m_options.width;
  int h = placement.HasSize() ? placement.height : m_options.height;
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (placement.HasPosition()) {
    // Only where some display still shows the window's top-left corner (a screen may be gone).
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(d, &bounds) == 0 && placement.x >= bounds.x && placement.y >= bounds.y &&
          placement.x < bounds.x + bounds.w - 40 && placement.y < bounds.y + bounds.h - 40) {
        x = placement.x;
        y = placement.y;
        w = std::min(w, bounds.x + bounds.w - x);
        h = std::min(h, bounds.y + bounds.h - y);
      }
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (placement.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  m_window = SDL_CreateWindow(m_options.title.c_str(), x, y, w, h, flags);
  if (m_window == nullptr) {
    return;
  }
  SDL_SetWindowMinimumSize(m_window, WindowPlacement::MIN_SIDE, WindowPlacement::MIN_SIDE);
  if (!m_options.icon.empty()) {
    const std::string file = Paths::Asset(m_options.icon + ".png");
    if (SDL_Surface* icon = IMG_Load(file.c_str())) {
      SDL_SetWindowIcon(m_window, icon);
      SDL_FreeSurface(icon);
    } else {
      Log::Warning("ウィンドウのアイコンを読めません: " + file);
    }
  }
}

bool Engine::IsFullscreen() const
{
  return m_window != nullptr && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Engine::ToggleFullscreen()
{
  if (m_window == nullptr) {
    return;
  }
  if (!IsFullscreen()) {
    SavePlacement(); // the windowed size and place come back when leaving the whole screen
  }
  SDL_SetWindowFullscreen(m_window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateScreenSize();
}

void Engine::SavePlacement()
{
  if (m_window == nullptr || m_options.placement_file.empty()) {
    return;
  }
  WindowPlacement placement;
  placement.Load(m_options.placement_file);
  placement.fullscreen = IsFullscreen();
  // In the whole screen the window's own size and place are not the ones to come back to.
  const Uint32 flags = SDL_GetWindowFlags(m_window);
  if (!placement.fullscreen && (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) == 0) {
    SDL_GetWindowSize(m_window, &placement.width, &placement.height);
    SDL_GetWindowPosition(m_window, &placement.x, &placement.y);
  }
  placement.Save(m_options.placement_file);
}

void Engine::OpenGameController(int device_index)
{
  if (SDL_IsGameController(device_index) == SDL_FALSE) {
    return;
  }
  if (SDL_GameController* pad = SDL_GameControllerOpen(device_index)) {
    m_controllers.push_back(pad);
    Log::Info(std::string("ゲームパッドをつなぎました: ") + SDL_GameControllerName(pad));
  }
}

void Engine::UpdateAimAxis()
{
  if (m_window == nullptr) {
    return; // headless: tests and the bot set the axis themselves
  }
  float axis = 0.0f;
  // Held keys aim while the window has the focus and no field takes typing (A and D are letters).
  if (m_input->HasWindowFocus() && !m_text_input_on) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    axis += (keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_D]) ? 1.0f : 0.0f;
    axis -= (keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_A]) ? 1.0f : 0.0f;
    for (SDL_GameController* pad : m_controllers) {
      axis += SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 1.0f : 0.0f;
      axis -= SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 1.0f : 0.0f;
      const int stick = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
      if (std::abs(stick) > STICK_DEAD_ZONE) {
        // Past the dead zone the stick's lean sets the speed, so a light push aims finely.
        const float lean = static_cast<float>(std::abs(stick) - STICK_DEAD_ZONE) / (32767.0f - STICK_DEAD_ZONE);
        axis += stick > 0 ? lean : -lean;
      }
    }
  }
  m_input->SetAimAxis(axis);
}

void Engine::UpdateScreenSize()
{
  int w = m_options.width;
  int h = m_options.height;
  if (m_window != nullptr) {
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    int ww = 1;
    int wh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    m_pointer_scale_x = static_cast<float>(w) / static_cast<float>(std::max(ww, 1));
    m_pointer_scale_y = static_cast<float>(h) / static_cast<float>(std::max(wh, 1));
  }
  m_camera.Fit(w, h);
  CanvasScaler::ApplyAll(m_camera);
}

Rect Engine::GetSafeArea() const
{
  return {0, 0, static_cast<float>(m_camera.GetScreenWidth()), static_cast<float>(m_camera.GetScreenHeight())};
}

void Engine::PollEvents()
{
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
    case SDL_QUIT: m_quit = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        UpdateScreenSize();
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        m_input->PushWindowFocus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
      } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        m_input->PushWindowFocus(false);
      }
      break;
    case SDL_CONTROLLERDEVICEADDED: OpenGameController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = m_controllers.begin(); it != m_controllers.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          m_controllers.erase(it);
          break;
        }
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
        m_input->PushKey(eKey::TYPE_SPACE);
      } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START || e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
        m_input->PushKey(eKey::TYPE_ESCAPE);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        m_input->PushPointerDown({e.button.x * m_pointer_scale_x, e.button.y * m_pointer_scale_y});
      }
      break;
    case SDL_MOUSEMOTION:
      m_input->PushPointerMove({e.motion.x * m_pointer_scale_x, e.motion.y * m_pointer_scale_y});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        m_input->PushPointerUp({e.button.x * m_pointer_scale_x, e.button.y * m_pointer_scale_y});
      }
      break;
    case SDL_MOUSEWHEEL: {
      int x = 0;
      int y = 0;
      SDL_GetMouseState(&x, &y);
      m_input->PushScroll({x * m_pointer_scale_x, y * m_pointer_scale_y}, static_cast<float>(e.wheel.y));
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = e.key.keysym.sym;
      if (sym == SDLK_F11 || (sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)) {
        if (e.key.repeat == 0) {
          ToggleFullscreen();
        }
        break;
      }
      const eKey key = MapKey(e.key.keysym.sym, e.key.keysym.mod);
      if (key == eKey::TYPE_PASTE) {
        if (char* clip = SDL_GetClipboardText()) {
          m_input->PushText(clip);
          SDL_free(clip);
        }
      }
      if (key != eKey::TYPE_NONE) {
        m_input->PushKey(key);
      }
      break;
    }
    case SDL_TEXTINPUT:
      m_input->SetComposition("");
      m_input->PushText(e.text.text);
      break;
    case SDL_TEXTEDITING: m_input->SetComposition(e.edit.text); break;
    default: break;
    }
  }
}

void Engine::StepFrame(float real_seconds)
{
  using Clock = std::chrono::steady_clock;
  if (m_window != nullptr) {
    PollEvents();
  } else {
    SDL_PumpEvents();
  }
  if (InputTape* tape = m_input->GetTape()) {
    int w = m_camera.GetScreenWidth();
    int h = m_camera.GetScreenHeight();
    real_seconds = tape->BeginFrame(real_seconds, w, h);
    if (w != m_camera.GetScreenWidth() || h != m_camera.GetScreenHeight()) {
      // A tape being played keeps the screen it was recorded on, drawn scaled into the window.
      m_camera.Fit(w, h);
      if (m_window != nullptr) {
        SDL_RenderSetLogicalSize(m_renderer, w, h);
      }
    }
  }
  UpdateAimAxis();
  Time::BeginFrame(real_seconds);
  CanvasScaler::ApplyAll(m_camera);
  m_scene->Tick();
  m_timings.physics_ms = m_scene->GetLastPhysicsMs();
  m_timings.update_ms = std::max(0.0, m_scene->GetLastTickMs() - m_timings.physics_ms);
  m_timings.draw_ms = 0.0;

  // Typing is on while a field has the focus (the platform shows its keyboard or IME).
  const bool want_text = m_input->GetFocus() != nullptr;
  if (want_text != m_text_input_on && m_window != nullptr) {
    want_text ? SDL_StartTextInput() : SDL_StopTextInput();
  }
  m_text_input_on = want_text;

  if ((m_window != nullptr && !m_fast_forward) || m_options.draw_every_frame) {
    const auto start = Clock::now();
    m_render_context->SetSubmit(m_window != nullptr || m_options.rasterize);
    Draw(true);
    m_render_context->SetSubmit(true);
    m_timings.draw_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
}

void Engine::Draw(bool present)
{
  CanvasScaler::ApplyAll(m_camera);
  m_render_context->DrawScene(m_scene->GetRoot(), m_camera);
  if (present && m_window != nullptr) {
    SDL_RenderPresent(m_renderer);
  }
}

void Engine::Run(const std::function<void()>& after_frame)
{
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!m_quit) {
    float dt = 1.0f / static_cast<float>(m_target_fps);
    if (m_window != nullptr) {
      const auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      // A long stall (window dragged, debugger) counts as a few frames at most. The clock's noise
      // below 0.1 ms is dropped: nothing shows it, and it would fill the replays.
      dt = std::clamp(dt, 0.0f, 4.0f / static_cast<float>(m_target_fps));
      dt = std::round(dt * 10000.0f) / 10000.0f;
    }
    StepFrame(dt);
    if (after_frame) {
      after_frame();
    }
    if (m_window != nullptr && !m_fast_forward) {
      // Vsync usually paces us; this keeps the target on displays without it. A tape being
      // played keeps the pace of its recorded frames instead.
      const InputTape* tape = m_input->GetTape();
      const double budget = tape != nullptr && tape->GetMode() == InputTape::eMode::TYPE_PLAY
                                ? static_cast<double>(Time::GetUnscaledDeltaTime())
                                : 1.0 / static_cast<double>(m_target_fps);
      const auto frame_end = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget));
      const auto now = Clock::now();
      if (now < frame_end) {
        SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(frame_end - now).count()));
      }
    }
  }
  if (on_quit) {
    // The window goes at once; what the game still finishes at quit (a short, bounded wait for
    // the online backup) happens out of sight.
    if (m_window != nullptr) {
      SDL_HideWindow(m_window);
    }
    on_quit();
    on_quit = nullptr;
  }
}

bool Engine::Capture(CapturedImage& out)
{
  // Read back before presenting: after a present the back buffer's content is undefined.
  Draw(false);
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0) {
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  return SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
}

bool Engine::BeginCapture(CapturedImage& out, int top, int bottom)
{
  m_capture_row = m_capture_bottom = 0;
  int w = 0;
  int h = 0;
  if (m_renderer == nullptr || SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0) {
    return false;
  }
  // Walked and batched as a frame is, nothing rasterised: the batches are kept instead.
  m_render_context->SetSubmit(false);
  m_render_context->SetRecording(true);
  CanvasScaler::ApplyAll(m_camera);
  m_render_context->DrawScene(m_scene->GetRoot(), m_camera);
  m_render_context->SetRecording(false);
  m_render_context->SetSubmit(true);
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  m_capture_width = w;
  m_capture_height = h;
  m_capture_row = std::clamp(top, 0, h);
  m_capture_bottom = std::clamp(bottom, m_capture_row, h);
  return true;
}

int Engine::PrepareText(int budget)
{
  CanvasScaler::ApplyAll(m_camera);
  return m_render_context->PrepareText(m_scene->GetRoot(), m_camera, budget);
}

bool Engine::IsRasterisingOnCpu() const
{
  return m_render_context != nullptr && m_render_context->IsSoftware();
}

bool Engine::StepCapture(CapturedImage& out, int64_t pixel_budget)
{
  if (!IsCapturing()) {
    return false;
  }
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w != m_capture_width || h != m_capture_height ||
      out.width != w || out.height != h) {
    m_capture_row = m_capture_bottom = 0;
    return false;
  }
  const int top = m_capture_row;
  const int bottom = m_render_context->BandEnd(top, m_capture_bottom, pixel_budget);
  // Drawn into the back buffer and read at once: the frame's own drawing clears it afterwards.
  m_render_context->ReplayRecorded(top, bottom);
  const SDL_Rect band{0, top, w, bottom - top};
  if (SDL_RenderReadPixels(m_renderer, &band, SDL_PIXELFORMAT_RGBA32,
                           out.rgba.data() + static_cast<size_t>(top) * w * 4, w * 4) != 0) {
    m_capture_row = m_capture_bottom = 0;
    return false;
  }
  m_capture_row = bottom;
  return !IsCapturing();
}

bool Engine::CaptureToFile(const std::string& path)
{
  CapturedImage image;
  if (!Capture(image)) {
    Log::Error(std::string("画面を取り込めません: ") + SDL_GetError());
    return false;
  }
  const bool ok = WritePng(image, path);
  if (!ok) {
    Log::Error("スクリーンショットを書けません: " + path);
  }
  return ok;
}

bool Engine::WritePng(const CapturedImage& image, const std::string& path)
{
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                            image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}
