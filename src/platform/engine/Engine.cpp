#include "platform/engine/Engine.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/TextAhead.h"
#include "platform/engine/WindowBackend.h"
#include "platform/engine/WindowPlacement.h"
#include "platform/io/SystemServices.h"
#include "platform/layout/Layout.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/PictureBackend.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Resources.h"
#include "platform/render/TextRasterizer.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "platform/tape/InputTape.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace {
// How long a new window is watched for where the system put it (a window manager takes a moment).
constexpr auto PLACING_TIME = std::chrono::milliseconds(1000);
} // namespace

#ifndef SORANO_VERSION
#define SORANO_VERSION "0.0.0"
#endif

Engine::Engine(const EngineOptions& options)
    : m_options(options), m_platform(std::make_unique<WindowBackend>()), m_network(options.network)
{
}

Engine::~Engine()
{
  // Services that hold parts of the scene go before it; the scene's objects go before the
  // renderer that made their textures.
  m_text_ahead.reset();
  m_pool.reset();
  m_input.reset();
  m_tweens.reset();
  m_physics.reset();
  m_scene.reset();
  m_audio.reset();
  m_render_context.reset();
  SavePlacement();
  TextRasterizer::Shutdown();
  Resources::Shutdown();
  m_platform.reset(); // the renderer, the window and the platform itself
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
  if (!m_platform->Start(m_options.headless)) {
    Log::Error(std::string("SDL を起動できません: ") + WindowBackend::GetError());
    return false;
  }

  if (m_options.headless) {
    m_platform->OpenOffscreen(m_options.width, m_options.height);
  } else {
    OpenWindow();
    if (!m_platform->HasWindow()) {
      Log::Error(std::string("ウィンドウを開けません: ") + WindowBackend::GetError());
      return false;
    }
  }
  if (!m_platform->HasRenderer()) {
    Log::Error(std::string("描画を始められません: ") + WindowBackend::GetError());
    return false;
  }

  Camera::SetCurrent(&m_camera);
  Resources::Init(m_platform->GetRenderer());
  TextRasterizer::Init();
  Layout::RegisterEngineComponents();
  m_render_context = std::make_unique<RenderContext>(m_platform->GetRenderer(), m_options.direct_pixels);
  m_scene = std::make_unique<Scene>();
  m_input = std::make_unique<Input>(*m_scene, m_camera);
  m_pool = std::make_unique<ObjectPool>(*m_scene);
  m_physics = std::make_unique<PhysicsWorld>(*m_scene);
  m_tweens = std::make_unique<TweenManager>(*m_scene);
  m_text_ahead = std::make_unique<TextAhead>(*m_scene);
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
  bool centered = true;
  int x = 0;
  int y = 0;
  if (placement.HasPosition()) {
    // Only where some display still shows the window's top-left corner (a screen may be gone).
    for (int d = 0; d < m_platform->GetDisplayCount(); ++d) {
      DisplayBounds bounds;
      if (m_platform->GetDisplayBounds(d, bounds) && placement.x >= bounds.x && placement.y >= bounds.y &&
          placement.x < bounds.x + bounds.width - 40 && placement.y < bounds.y + bounds.height - 40) {
        centered = false;
        x = placement.x;
        y = placement.y;
        w = std::min(w, bounds.x + bounds.width - x);
        h = std::min(h, bounds.y + bounds.height - y);
      }
    }
  }
  if (!m_platform->OpenWindow(m_options.title, centered, x, y, w, h, placement.fullscreen, WindowPlacement::MIN_SIDE)) {
    return;
  }
  if (!centered && !placement.fullscreen) {
    m_asked_x = x;
    m_asked_y = y;
    m_placing_until = std::chrono::steady_clock::now() + PLACING_TIME;
  }
  if (!m_options.icon.empty()) {
    const std::string file = Paths::Asset(m_options.icon + ".png");
    if (!m_platform->SetIcon(file)) {
      Log::Warning("ウィンドウのアイコンを読めません: " + file);
    }
  }
}

bool Engine::HasWindow() const
{
  return m_platform != nullptr && m_platform->HasWindow();
}

bool Engine::IsFullscreen() const
{
  return HasWindow() && m_platform->IsFullscreen();
}

void Engine::ToggleFullscreen()
{
  if (!HasWindow()) {
    return;
  }
  if (!IsFullscreen()) {
    SavePlacement(); // the windowed size and place come back when leaving the whole screen
  }
  m_platform->SetFullscreen(!IsFullscreen());
  UpdateScreenSize();
}

void Engine::SavePlacement()
{
  if (!HasWindow() || m_options.placement_file.empty()) {
    return;
  }
  WindowPlacement placement;
  placement.Load(m_options.placement_file);
  placement.fullscreen = IsFullscreen();
  // In the whole screen the window's own size and place are not the ones to come back to.
  if (!placement.fullscreen && !m_platform->IsMinimizedOrMaximized()) {
    m_platform->GetWindowSize(placement.width, placement.height);
    m_platform->GetWindowPosition(placement.x, placement.y);
    placement.x -= m_placed_dx;
    placement.y -= m_placed_dy;
  }
  placement.Save(m_options.placement_file);
}

void Engine::UpdateAimAxis()
{
  if (!HasWindow()) {
    return; // headless: tests and the bot set the axis themselves
  }
  float axis = 0.0f;
  // Held keys aim while the window has the focus and no field takes typing (A and D are letters).
  if (m_input->HasWindowFocus() && !m_text_input_on) {
    axis = m_platform->GetHeldAim();
  }
  m_input->SetAimAxis(axis);
}

void Engine::UpdateScreenSize()
{
  int w = m_options.width;
  int h = m_options.height;
  if (HasWindow()) {
    m_platform->GetOutputSize(w, h);
    int ww = 1;
    int wh = 1;
    m_platform->GetWindowSize(ww, wh);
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

void Engine::WatchPlacement()
{
  if (!HasWindow() || std::chrono::steady_clock::now() > m_placing_until) {
    return;
  }
  if (IsFullscreen() || m_platform->IsMinimizedOrMaximized()) {
    return;
  }
  int x = 0;
  int y = 0;
  m_platform->GetWindowPosition(x, y);
  m_placed_dx = x - m_asked_x;
  m_placed_dy = y - m_asked_y;
}

void Engine::PollEvents()
{
  WindowEvent& e = m_event;
  while (m_platform->PollEvent(e)) {
    switch (e.type) {
    case eWindowEvent::TYPE_QUIT: m_quit = true; break;
    case eWindowEvent::TYPE_RESIZED: UpdateScreenSize(); break;
    case eWindowEvent::TYPE_FOCUS: m_input->PushWindowFocus(e.focused); break;
    case eWindowEvent::TYPE_POINTER_DOWN:
      m_input->PushPointerDown({e.x * m_pointer_scale_x, e.y * m_pointer_scale_y});
      break;
    case eWindowEvent::TYPE_POINTER_MOVE:
      m_input->PushPointerMove({e.x * m_pointer_scale_x, e.y * m_pointer_scale_y});
      break;
    case eWindowEvent::TYPE_POINTER_UP:
      m_input->PushPointerUp({e.x * m_pointer_scale_x, e.y * m_pointer_scale_y});
      break;
    case eWindowEvent::TYPE_SCROLL:
      m_input->PushScroll({e.x * m_pointer_scale_x, e.y * m_pointer_scale_y}, e.amount);
      break;
    case eWindowEvent::TYPE_TOGGLE_FULLSCREEN: ToggleFullscreen(); break;
    case eWindowEvent::TYPE_KEY:
      if (e.has_text) {
        m_input->PushText(e.text); // a paste brings the clipboard's text before its key
      }
      m_input->PushKey(e.key);
      break;
    case eWindowEvent::TYPE_TEXT:
      m_input->SetComposition("");
      m_input->PushText(e.text);
      break;
    case eWindowEvent::TYPE_COMPOSITION: m_input->SetComposition(e.text); break;
    case eWindowEvent::TYPE_NONE: break;
    }
  }
}

void Engine::SetTape(InputTape* tape)
{
  m_tape = tape;
  m_input->SetFilter(tape);
  m_network.SetRecord(tape);
}

void Engine::StepFrame(float real_seconds)
{
  using Clock = std::chrono::steady_clock;
  if (HasWindow()) {
    PollEvents();
    WatchPlacement();
  } else if (m_platform->PumpEvents()) {
    m_quit = true; // a headless run stops when asked, as a window's close stops it
  }
  if (InputTape* tape = m_tape) {
    int w = m_camera.GetScreenWidth();
    int h = m_camera.GetScreenHeight();
    real_seconds = tape->BeginFrame(real_seconds, w, h);
    if (w != m_camera.GetScreenWidth() || h != m_camera.GetScreenHeight()) {
      // A tape being played keeps the screen it was recorded on, drawn scaled into the window.
      m_camera.Fit(w, h);
      if (HasWindow()) {
        m_platform->SetLogicalSize(w, h);
      }
    }
  }
  UpdateAimAxis();
  SystemServices::PollOpenings(); // the browser's answers to the addresses handed to it
  Time::BeginFrame(real_seconds);
  Resources::Update(); // pictures the loader finished, into the sprites taken before them
  CanvasScaler::ApplyAll(m_camera);
  m_scene->Tick();
  if (m_capture_ahead_frames > 0) {
    --m_capture_ahead_frames;
    PrepareText(1);
  }
  m_timings.physics_ms = m_scene->GetLastPhysicsMs();
  m_timings.update_ms = std::max(0.0, m_scene->GetLastTickMs() - m_timings.physics_ms);
  m_timings.draw_ms = 0.0;

  // Typing is on while a field has the focus (the platform shows its keyboard or IME).
  const bool want_text = m_input->GetFocus() != nullptr;
  if (want_text != m_text_input_on && HasWindow()) {
    m_platform->SetTextInput(want_text);
  }
  m_text_input_on = want_text;

  if ((HasWindow() && !m_fast_forward) || m_options.draw_every_frame) {
    const auto start = Clock::now();
    m_render_context->SetSubmit(HasWindow() || m_options.rasterize);
    Draw(true);
    m_render_context->SetSubmit(true);
    m_timings.draw_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
}

void Engine::Draw(bool present)
{
  CanvasScaler::ApplyAll(m_camera);
  m_render_context->DrawScene(m_scene->GetRoot(), m_camera);
  if (present && HasWindow()) {
    m_platform->Present();
  }
}

int Engine::Run(std::function<void()> after_frame, std::function<int()> finish)
{
  m_after_frame = std::move(after_frame);
  m_last_frame = std::chrono::steady_clock::now();
  // Shared with the last frame's call, which in a browser comes after this returns.
  auto exit_code = std::make_shared<int>(0);
  const bool returned = FrameLoop::Run([this] { return RunFrame(); },
                                       [this, finish = std::move(finish), exit_code] {
                                         EndRun();
                                         // The last use of the engine: finish may destroy it.
                                         *exit_code = finish ? finish() : 0;
                                         FrameLoop::Exit(*exit_code);
                                       },
                                       [this] { return !HasWindow() || m_fast_forward; });
  return returned ? *exit_code : RUNNING_IN_PAGE;
}

bool Engine::RunFrame()
{
  using Clock = std::chrono::steady_clock;
  if (m_quit) {
    return false;
  }
  float dt = 1.0f / static_cast<float>(m_target_fps);
  if (HasWindow()) {
    const auto now = Clock::now();
    dt = std::chrono::duration<float>(now - m_last_frame).count();
    m_last_frame = now;
    // A long stall (window dragged, debugger) counts as a few frames at most. The clock's noise
    // below 0.1 ms is dropped: nothing shows it, and it would fill the replays.
    dt = std::clamp(dt, 0.0f, 4.0f / static_cast<float>(m_target_fps));
    dt = std::round(dt * 10000.0f) / 10000.0f;
  }
  StepFrame(dt);
  if (m_after_frame) {
    m_after_frame();
  }
  if (HasWindow() && !m_fast_forward && !FrameLoop::IsPacedByDisplay()) {
    // Vsync usually paces us; this keeps the target on displays without it. A tape being
    // played keeps the pace of its recorded frames instead.
    const InputTape* tape = m_tape;
    const double budget = tape != nullptr && tape->GetMode() == InputTape::eMode::TYPE_PLAY
                              ? static_cast<double>(Time::GetUnscaledDeltaTime())
                              : 1.0 / static_cast<double>(m_target_fps);
    const auto frame_end =
        m_last_frame + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget));
    const auto now = Clock::now();
    if (now < frame_end) {
      WindowBackend::Delay(static_cast<int>(std::chrono::duration<double, std::milli>(frame_end - now).count()));
    }
  }
  return !m_quit;
}

void Engine::EndRun()
{
  m_after_frame = nullptr;
  if (on_quit) {
    // The window goes at once; what the game still finishes at quit (a short, bounded wait for
    // the online backup) happens out of sight.
    if (HasWindow()) {
      m_platform->Hide();
    }
    on_quit();
    on_quit = nullptr;
  }
}

bool Engine::Capture(CapturedImage& out)
{
  // Read back before presenting: after a present the back buffer's content is undefined.
  Draw(false);
  return m_platform->ReadPixels(out);
}

bool Engine::BeginCapture(CapturedImage& out, int top, int bottom)
{
  m_capture_row = m_capture_bottom = 0;
  int w = 0;
  int h = 0;
  if (!m_platform->HasRenderer() || !m_platform->GetOutputSize(w, h)) {
    return false;
  }
  // Walked and batched as a frame is, nothing rasterised: the batches are kept instead.
  m_render_context->SetSubmit(false);
  m_render_context->SetRecording(true);
  CanvasScaler::ApplyAll(m_camera);
  m_render_context->DrawScene(m_scene->GetRoot(), m_camera);
  m_render_context->SetRecording(false);
  m_render_context->SetSubmit(true);
  m_capture_width = w;
  m_capture_height = h;
  m_capture_row = std::clamp(top, 0, h);
  m_capture_bottom = std::clamp(bottom, m_capture_row, h);
  if (out.width != w || out.height != h) {
    // A first capture at this size: its memory is cleared as the bands reach it (StepCapture),
    // not all at once here, where a fresh screen's worth of pages would fault in one frame.
    out.rgba.resize(static_cast<size_t>(w) * m_capture_row * 4);
  }
  out.width = w;
  out.height = h;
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
  if (!m_platform->GetOutputSize(w, h) || w != m_capture_width || h != m_capture_height || out.width != w ||
      out.height != h) {
    m_capture_row = m_capture_bottom = 0;
    return false;
  }
  const int top = m_capture_row;
  const int bottom = m_render_context->BandEnd(top, m_capture_bottom, pixel_budget);
  const size_t row_bytes = static_cast<size_t>(w) * 4;
  // The rows of a first capture at this size are made as they are read (see BeginCapture).
  out.rgba.resize(std::max(out.rgba.size(), row_bytes * (bottom == m_capture_bottom ? h : bottom)));
  // Drawn into the back buffer and read at once: the frame's own drawing clears it afterwards.
  m_render_context->ReplayRecorded(top, bottom);
  if (!m_platform->ReadPixelRows(top, bottom, out)) {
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
    Log::Error(std::string("画面を取り込めません: ") + WindowBackend::GetError());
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
  return PictureBackend::SavePng(image.rgba.data(), image.width, image.height, path);
}
