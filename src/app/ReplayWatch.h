#pragma once
// A run of the online boards played back over the player's screen (ReplayViewer). The downloaded
// file is checked here, then played by the game's own program started beside it on a throwaway
// save in a folder of its own (ReplayServer): the replay's starting profile, date and seed, offline.
// This component only asks it for frames and shows the pictures it draws, so the player's own
// session, save and profile go on untouched underneath, and a replay plays exactly as recorded.
//
// Controls: "停止" (and Escape) ends the playback at once; the speed button steps ×1, ×2, ×4, ×8;
// "最後へ" plays ahead without drawing to the run's last floors (the last minute before the run's
// end, or the start of the file's last run when that is later), showing how far it has come. The
// last picture is the run's end; what the session recorded after it plays unseen. A file that cannot
// be played, or a playback that breaks off, shows why in Japanese with "閉じる".
//
// Layout, below the component's object "replay_watch": image_replay, text_replay_status,
// replay_controls with button_replay_stop, button_replay_speed and button_replay_skip (each with
// its "label"), text_replay_message.

#include "platform/io/ChildProcess.h"
#include "platform/render/CapturedImage.h"
#include "platform/scene/Component.h"
#include "windows/ReplayViewer.h"

#include <cstdint>
#include <memory>
#include <string>

class Button;
class Image;
class Text;
class Texture2D;

class ReplayWatch : public Component, public ReplayViewer
{
public:
  SORANO_COMPONENT(ReplayWatch)

  /// Frames before the end that "最後へ" stops at.
  static constexpr int64_t SKIP_TAIL_FRAMES = 60 * 60;
  /// Frames one request plays ahead while skipping.
  static constexpr int SKIP_STEP = 900;
  static constexpr int SPEED_MAX = 8;
  /// Frames (at ×1) a playback may fall behind the real clock before it slows down instead.
  static constexpr int MAX_FRAMES_BEHIND = 6;

  static constexpr const char* TEXT_LOADING = "リプレイを読み込んでいます…";
  static constexpr const char* TEXT_DAMAGED = "リプレイのデータが壊れているため再生できません。";
  static constexpr const char* TEXT_OTHER_BUILD =
      "このリプレイは別のバージョンのゲームで記録されたため再生できません。";
  static constexpr const char* TEXT_BROKEN_OFF = "リプレイを再生できませんでした。";
  static constexpr const char* TEXT_ENDED = "再生が終わりました";

  /// `program`: the game's program to play with (empty: this program itself); `asset_dir`: the
  /// assets it loads (empty: the ones this game uses).
  explicit ReplayWatch(std::string program = {}, std::string asset_dir = {});
  ~ReplayWatch() override;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  bool CanWatch() const override;
  int Open() override;
  void Play(int ticket, const std::string& bytes) override;
  void Refuse(int ticket, const std::string& message) override;
  bool IsOpen() const override;

  void OnStop();
  void OnSpeed();
  void OnSkip();

  int GetSpeed() const { return m_speed; }
  bool IsPlaying() const { return m_state == eState::TYPE_PLAYING || m_state == eState::TYPE_SKIPPING; }
  bool IsSkipping() const { return m_state == eState::TYPE_SKIPPING; }
  bool IsEnded() const { return m_state == eState::TYPE_ENDED; }
  /// Frames played so far, and in the whole file.
  int64_t GetPlayedFrames() const { return m_played; }
  int64_t GetTotalFrames() const { return m_total; }
  /// True once the playback reached its end with every run as the file recorded it.
  bool IsMatched() const { return m_matched; }
  /// Pictures shown so far in this playback.
  int GetShownFrames() const { return m_shown; }
  /// The message shown in place of a replay; empty when none.
  const std::string& GetMessage() const { return m_message; }

  Image* image_replay = nullptr;
  Text* text_replay_status = nullptr;
  Text* text_replay_message = nullptr;
  Button* button_replay_stop = nullptr;
  Button* button_replay_speed = nullptr;
  Button* button_replay_skip = nullptr;

private:
  enum class eState
  {
    TYPE_CLOSED,
    TYPE_LOADING,  // the file is downloading
    TYPE_STARTING, // the player program is starting
    TYPE_PLAYING,
    TYPE_SKIPPING,
    TYPE_ENDED,
    TYPE_MESSAGE, // a message in place of the replay
  };

  void ShowMessage(const std::string& message);
  void Close();
  void Request();
  void Answer(const std::string& line);
  bool ShowFrame(int width, int height);
  void UpdateControls();
  void RemoveFolder();

  std::string m_program;
  std::string m_asset_dir;
  eState m_state = eState::TYPE_CLOSED;
  int m_ticket = 0;
  int m_speed = 1;
  bool m_in_flight = false;  // a request is with the player program
  double m_frames_due = 0.0; // replay frames the real time since the last request asks for
  int64_t m_played = 0;
  int64_t m_total = 0;
  int64_t m_skip_from = 0;
  int64_t m_skip_to = 0;
  int64_t m_last_run_start = 0;
  int64_t m_runs_end = 0; // the frame the file's last run ends on
  int m_shown = 0;
  bool m_matched = false;
  std::string m_message;
  std::string m_folder;
  ChildProcess m_child;
  CapturedImage m_screen;
  std::unique_ptr<Texture2D> m_picture;
};
