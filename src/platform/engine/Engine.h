#pragma once
// The application: the platform's start-up, the window (or a headless offscreen target), the
// frame loop at a target frame rate, the clocks, platform events into Input, drawing, screen
// capture, quit. The platform itself is the WindowBackend. One engine per process. The game
// builds its scene on Engine::GetScene() after Start.
//
// Headless runs have no window and no audio device and are stepped at a fixed 1/60 s as fast as
// the machine allows; drawing then happens only when asked for (a capture, or draw_every_frame).

#include "platform/core/Types.h"
#include "platform/engine/WindowBackend.h"
#include "platform/io/NetworkReachability.h"
#include "platform/render/Camera.h"
#include "platform/render/CapturedImage.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AudioDevice;
class Input;
class InputTape;
class ObjectPool;
class PhysicsWorld;
class TweenManager;
class RenderContext;
class Scene;
class TextAhead;

struct EngineOptions
{
  bool headless = false;
  bool draw_every_frame = false; ///< headless: draw each frame anyway (benchmarks)
  bool rasterize = true;         ///< headless frames: false walks and batches without filling pixels
  /// Software renderer: upright quads filled straight into its pixels (false: every quad through
  /// its triangle rasteriser, the reference those fills are checked against).
  bool direct_pixels = true;
  int width = 540; ///< window or offscreen size in pixels (portrait 9:16)
  int height = 960;
  std::string title = "ソラノタマ";
  /// When set, sound is mixed for real even headless and written to this WAV file instead of
  /// a sound card (see AudioDeviceOptions::record_path); frames should then be paced in real time.
  std::string audio_record_path;
  /// Where the window's size, position and fullscreen state are kept between starts (a file in
  /// the data folder); empty: not kept. The size above is used until a size was kept.
  std::string placement_file;
  /// The window's icon, an asset picture path ("Image/UI/icon"); empty: none.
  std::string icon;
  /// How NetworkReachability answers while this engine lives (the --offline setting, the online
  /// backend's host; a fixed answer in tests).
  NetworkSettings network;
};

struct FrameTimings
{
  double update_ms = 0.0;  ///< game logic without physics
  double physics_ms = 0.0; ///< physics step and contact delivery
  double draw_ms = 0.0;    ///< drawing (0 when the frame was not drawn)
};

class Engine
{
public:
  explicit Engine(const EngineOptions& options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The running engine, or null.
  static Engine* Get() { return s_instance; }

  /// Starts the platform, the window or offscreen target, the renderer, fonts and the scene.
  /// False (with an error line) when the platform cannot start.
  bool Start();

  /// The renderer's walk of the scene, for its counts of the last drawing (after Start).
  const RenderContext& GetRenderContext() const { return *m_render_context; }
  Scene& GetScene() { return *m_scene; }
  Camera& GetCamera() { return m_camera; }
  Input& GetInput() { return *m_input; }
  /// Records or plays everything that enters the engine through `tape` (not owned; null
  /// detaches): the frame's length and screen size, the input before it is routed, and the
  /// network's answers. Call after Start; detach before the tape goes.
  void SetTape(InputTape* tape);
  InputTape* GetTape() const { return m_tape; }
  ObjectPool& GetPool() { return *m_pool; }
  TweenManager& GetTweens() { return *m_tweens; }
  PhysicsWorld& GetPhysics() { return *m_physics; }
  AudioDevice& GetAudio() { return *m_audio; }
  /// What the screens declare they will show in their labels, prepared ahead (after Start).
  TextAhead& GetTextAhead() { return *m_text_ahead; }
  bool IsHeadless() const { return m_options.headless; }

  void SetTargetFrameRate(int fps) { m_target_fps = fps > 0 ? fps : 60; }
  int GetTargetFrameRate() const { return m_target_fps; }

  /// One frame: platform events, clocks, game logic, and drawing when due.
  /// `real_seconds` is the frame's length on the real clock.
  void StepFrame(float real_seconds);
  /// Runs frames until Quit: paced to the target rate in a window, fixed-step when headless.
  /// `after_frame` runs after each frame (self-play and tests hook in here); after the last
  /// frame comes on_quit, then `finish`, whose value is the program's exit code.
  ///
  /// On the desktop all of that happens before Run returns, and Run returns finish's value. In a
  /// browser the page owns the loop (see FrameLoop): Run returns RUNNING_IN_PAGE at once, the
  /// frames come from the page, and finish's value goes to the page when the loop ends. So the
  /// caller puts nothing after Run that needs the loop to be over, keeps what the callbacks use
  /// (this engine included) beyond its own scope, and may destroy all of it inside `finish`.
  int Run(std::function<void()> after_frame = {}, std::function<int()> finish = {});
  /// What Run returns when the loop goes on in a browser's page after Run has returned.
  static constexpr int RUNNING_IN_PAGE = -1;
  void Quit() { m_quit = true; }
  /// While on, a window's frames are neither drawn nor paced (skipping ahead in a replay).
  void SetFastForward(bool on) { m_fast_forward = on; }
  bool IsQuitRequested() const { return m_quit; }
  /// Called once when the application quits (before the scene goes away).
  std::function<void()> on_quit;

  /// Draws the current scene now and reads it back.
  bool Capture(CapturedImage& out);
  /// Starts a capture of the current scene spread over later frames: the scene is walked now
  /// (as cheap as a frame's walk) and `out` takes the screen's size (keeping its memory); rows
  /// [top, bottom) (pixels from the top, clamped to the screen) are filled by StepCapture. At a
  /// size `out` has not held, its bytes grow with the bands: whole once the capture is.
  /// The picture is the scene as it stands now, whatever the later frames show. False without
  /// a renderer.
  bool BeginCapture(CapturedImage& out, int top, int bottom);
  /// Rasterises and reads back the next band of rows of the capture begun into `out`, as many
  /// as fill about `pixel_budget` pixels (overdraw counted; at least one row); true once all
  /// its rows are in. False and nothing read when no capture runs or the screen's size has
  /// changed since it began (the capture is then dropped).
  bool StepCapture(CapturedImage& out, int64_t pixel_budget);
  /// Prepares at most `budget` changed labels of the current scene for its next draw (see
  /// RenderContext::PrepareText); returns how many. For spreading a coming capture's text work.
  int PrepareText(int budget);
  /// Says a capture (BeginCapture, Capture) comes within about `frames` frames: until then each
  /// frame, after the scene's tick, lays out one label of the scene that changed, so that a game
  /// that has not drawn for a while (headless) does not lay out every label in the capture's
  /// first frame. A later call starts the count again.
  void ExpectCapture(int frames) { m_capture_ahead_frames = frames; }
  /// True when drawing fills pixels on the CPU (headless, or a window without a GPU): a capture
  /// then costs a frame's full rasterisation, worth spreading over frames.
  bool IsRasterisingOnCpu() const;
  /// Drops the capture begun (its image is left as it is).
  void CancelCapture() { m_capture_row = m_capture_bottom = 0; }
  /// True while a capture begun is not complete.
  bool IsCapturing() const { return m_capture_row < m_capture_bottom; }

  /// Writes `image` as a PNG file; false when it cannot. Touches no engine state: any thread
  /// may call it.
  static bool WritePng(const CapturedImage& image, const std::string& path);
  /// Draws the current scene now and writes it as a PNG file.
  bool CaptureToFile(const std::string& path);

  /// The screen's safe area in pixels from the bottom-left (the whole screen on a desktop).
  Rect GetSafeArea() const;
  int GetScreenWidth() const { return m_camera.GetScreenWidth(); }
  int GetScreenHeight() const { return m_camera.GetScreenHeight(); }

  /// Toggles between the window and the whole screen (F11, Alt+Enter); kept for the next start.
  void ToggleFullscreen();
  bool IsFullscreen() const;

  static const char* GetVersion();
  const FrameTimings& GetLastFrameTimings() const { return m_timings; }

private:
  void PollEvents();
  void WatchPlacement(); // the first second of a window opened at a kept place
  void Draw(bool present);
  void UpdateScreenSize();
  void OpenWindow();
  void SavePlacement();
  void UpdateAimAxis();
  bool HasWindow() const;
  bool RunFrame(); // one turn of Run's loop; false once Quit was asked for
  void EndRun();   // after the last frame: hides the window and runs on_quit

  inline static Engine* s_instance = nullptr;
  EngineOptions m_options;
  std::unique_ptr<WindowBackend> m_platform; // the window or offscreen target and its renderer
  std::unique_ptr<RenderContext> m_render_context;
  int m_capture_row = 0; // the next row of the capture begun, and its end
  int m_capture_bottom = 0;
  int m_capture_width = 0;
  int m_capture_height = 0;
  NetworkReachability m_network;
  InputTape* m_tape = nullptr;
  std::unique_ptr<Scene> m_scene;
  std::unique_ptr<Input> m_input;
  std::unique_ptr<ObjectPool> m_pool;
  std::unique_ptr<TweenManager> m_tweens;
  std::unique_ptr<TextAhead> m_text_ahead;
  int m_capture_ahead_frames = 0; // frames left of laying out labels for a coming capture
  std::unique_ptr<PhysicsWorld> m_physics;
  std::unique_ptr<AudioDevice> m_audio;
  Camera m_camera;
  int m_target_fps = 60;
  bool m_quit = false;
  bool m_text_input_on = false;
  bool m_fast_forward = false;
  float m_pointer_scale_x = 1.0f; // drawable pixels per window point (high-DPI)
  float m_pointer_scale_y = 1.0f;
  FrameTimings m_timings;
  std::function<void()> m_after_frame; // Run's callbacks, held while its loop goes on
  std::chrono::steady_clock::time_point m_last_frame;
  WindowEvent m_event; // polled into, its text's room kept
  // A window asked to open at a kept place may be put elsewhere by the system: a window manager
  // puts its frame there and reports where the inside went, a title bar lower. Watched over the
  // first second and taken off the place kept at quit, so that the next start asks for the same.
  int m_asked_x = 0;
  int m_asked_y = 0;
  int m_placed_dx = 0;
  int m_placed_dy = 0;
  std::chrono::steady_clock::time_point m_placing_until; // watched until then
};
