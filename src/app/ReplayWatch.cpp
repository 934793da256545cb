/*
 * Drives a second program that plays a replay and shows its pictures in this window. Open hands
 * out a ticket, Play checks the downloaded bytes, writes them to a temporary folder and starts the
 * program, and Update then alternates between reading answers and sending the next request. Only
 * one request is out at a time, so the picture file is read before the program is told to write
 * the next. The state decides which calls have an effect, and m_in_flight tells whether an answer
 * is owed. Every way out goes through Stop and RemoveFolder, in that order, because the program
 * works inside that folder.
 */
#include "app/ReplayWatch.h"

#include "app/ReplayServer.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowKeys.h"
#include "presentation/AudioManager.h"
#include "replay/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
void PlaySE(const char* name)
{
  if (AudioManager::Instance != nullptr) {
    AudioManager::Instance->PlaySE(name, 0.0f);
  }
}

void SetCaption(Button* button, const std::string& caption)
{
  if (Text* label = Layout::Require<Text>(button->GetObject(), "label")) {
    label->SetText(caption);
  }
}

// "m:ss" of a frame count at 60 frames a second.
std::string Clock(int64_t frames)
{
  const int64_t seconds = frames / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}
} // namespace

ReplayWatch::ReplayWatch(std::string program, std::string asset_dir)
    : m_program(std::move(program)), m_asset_dir(std::move(asset_dir))
{
}

// Repeats the cleanup of OnDestroy for a viewer that goes away without it; RemoveFolder does
// nothing once the folder name is empty.
ReplayWatch::~ReplayWatch()
{
  m_child.Stop();
  RemoveFolder();
}

void ReplayWatch::Awake()
{
  DisplayObject* root = GetObject();
  image_replay = Layout::Require<Image>(root, "image_replay");
  text_replay_status = Layout::Require<Text>(root, "text_replay_status");
  text_replay_message = Layout::Require<Text>(root, "text_replay_message");
  button_replay_stop = Layout::Require<Button>(root, "button_replay_stop");
  button_replay_speed = Layout::Require<Button>(root, "button_replay_speed");
  button_replay_skip = Layout::Require<Button>(root, "button_replay_skip");
  // With any part of the layout absent, no handler is attached and the component is not plugged
  // in.
  if (image_replay == nullptr || text_replay_status == nullptr || text_replay_message == nullptr ||
      button_replay_stop == nullptr || button_replay_speed == nullptr || button_replay_skip == nullptr) {
    return;
  }
  button_replay_stop->AddOnClick([this] { OnStop(); });
  button_replay_speed->AddOnClick([this] { OnSpeed(); });
  button_replay_skip->AddOnClick([this] { OnSkip(); });
  // Drawn over the ranking window, so Escape stops the playback before it closes the board.
  WindowKeys::Add(root, [this](eKey key) { return key == eKey::TYPE_ESCAPE ? button_replay_stop : nullptr; });
  root->SetActive(false);
  PlugIn(this);
}

void ReplayWatch::OnDestroy()
{
  WindowKeys::Remove(GetObject());
  m_child.Stop();
  RemoveFolder();
}

// An empty m_program stands for the running program, so watching is possible as long as either
// path is known.
bool ReplayWatch::CanWatch() const
{
  return ChildProcess::IsSupported() && (!m_program.empty() || !ChildProcess::GetOwnProgram().empty());
}

bool ReplayWatch::IsOpen() const
{
  return m_state != eState::TYPE_CLOSED;
}

// Closes whatever was showing first, which also moves the ticket on. From a ticket of 0, Close
// makes it 1 and this makes it 2; the caller must pass that 2 back to Play or Refuse.
int ReplayWatch::Open()
{
  Close();
  m_ticket += 1;
  m_state = eState::TYPE_LOADING;
  m_speed = 1;
  m_played = m_total = 0;
  m_shown = 0;
  m_matched = false;
  m_message.clear();
  image_replay->GetObject()->SetActive(false);
  text_replay_message->GetObject()->SetActive(false);
  GetObject()->SetActive(true);
  GetObject()->SetAsLastSibling();
  UpdateControls();
  return m_ticket;
}

// A failure for an earlier ticket, or one that comes after loading is over, is dropped so it can't
// replace what is on screen now.
void ReplayWatch::Refuse(int ticket, const std::string& message)
{
  if (ticket == m_ticket && m_state == eState::TYPE_LOADING) {
    ShowMessage(message);
  }
}

// Takes a finished download from LOADING to STARTING, or to a message when a step fails. A late
// download is ignored: if Open returned 2 and the player closed the viewer, the ticket is already
// 3.
void ReplayWatch::Play(int ticket, const std::string& bytes)
{
  if (ticket != m_ticket || m_state != eState::TYPE_LOADING) {
    return;
  }
  // Checked whole here, before anything starts: a damaged or foreign file only shows why.
  ReplayFile file;
  std::string error;
  if (!file.Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), error) || file.frame_count <= 0) {
    Log::Warning("リプレイを再生できません: " + (error.empty() ? std::string("no frames") : error));
    ShowMessage(TEXT_DAMAGED);
    return;
  }
  if (!file.CheckBuild(error)) {
    Log::Warning("リプレイを再生できません: " + error);
    ShowMessage(TEXT_OTHER_BUILD);
    return;
  }
  // Sums the run lengths to find where the last run starts and ends. Runs of 20000 and 10000
  // frames give a start of 20000 and an end of 30000.
  m_last_run_start = 0;
  m_runs_end = 0;
  for (size_t i = 0; i < file.runs.size(); ++i) {
    if (i + 1 < file.runs.size()) {
      m_last_run_start += file.runs[i].frames;
    }
    m_runs_end += file.runs[i].frames;
  }
  // Without usable run lengths, or with a sum beyond the file, the end of the file counts as the
  // end of the last run. This keeps m_runs_end within 1 and frame_count for Request and OnSkip.
  if (m_runs_end <= 0 || m_runs_end > file.frame_count) {
    m_runs_end = file.frame_count;
  }

  // A folder of its own for the file, the pictures and the throwaway save, made fresh and
  // private (mkdtemp), so nothing else on the machine can stand in for it.
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "sorano-watch-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    Log::Warning("リプレイの作業フォルダを作れません: " + pattern);
    ShowMessage(TEXT_BROKEN_OFF);
    return;
  }
  m_folder = pattern;
  const std::string replay_path = m_folder + "/run.replay";
  {
    std::ofstream out(replay_path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      Log::Warning("リプレイを保存できません: " + replay_path);
      ShowMessage(TEXT_BROKEN_OFF);
      return;
    }
  }
  const std::string program = m_program.empty() ? ChildProcess::GetOwnProgram() : m_program;
  // The save and the pictures live below m_folder, so RemoveFolder takes them away together with
  // the replay.
  const std::vector<std::string> argv = {program,           "--quiet",
                                         "--assets",        m_asset_dir.empty() ? Paths::GetAssetDir() : m_asset_dir,
                                         "--data-dir",      m_folder + "/save",
                                         "--replay",        replay_path,
                                         "--replay-frames", m_folder + "/screen.rgba"};
  if (!m_child.Start(argv, error)) {
    Log::Warning("リプレイを再生できません: " + error);
    ShowMessage(TEXT_BROKEN_OFF);
    return;
  }
  // Counting the start as an open request keeps Update from asking for frames before "ready", and
  // lets it notice a program that ends while starting.
  m_in_flight = true; // its "ready" comes first
  m_frames_due = 0.0;
  m_state = eState::TYPE_STARTING;
  UpdateControls();
}

// Ends the playback but leaves the window open with the text, until OnStop closes it. Callers must
// return straight after, since the program and the folder are gone.
void ReplayWatch::ShowMessage(const std::string& message)
{
  m_child.Stop();
  RemoveFolder();
  m_state = eState::TYPE_MESSAGE;
  m_message = message;
  text_replay_message->SetText(message);
  text_replay_message->GetObject()->SetActive(true);
  image_replay->GetObject()->SetActive(false);
  UpdateControls();
}

void ReplayWatch::Close()
{
  m_child.Stop();
  RemoveFolder();
  m_state = eState::TYPE_CLOSED;
  m_in_flight = false;
  m_ticket += 1; // a download still under way is for a viewer closed
  // The sprite was taken from m_picture, so the image lets go of it before the texture is freed.
  image_replay->sprite = Sprite();
  m_picture.reset();
  GetObject()->SetActive(false);
}

// Errors while deleting are ignored, and the name is cleared either way, so a second call does
// nothing.
void ReplayWatch::RemoveFolder()
{
  if (!m_folder.empty()) {
    std::error_code ec;
    fs::remove_all(m_folder, ec);
    m_folder.clear();
  }
}

void ReplayWatch::OnStop()
{
  if (m_state == eState::TYPE_CLOSED) {
    return;
  }
  PlaySE("se_ng");
  Close();
}

void ReplayWatch::OnSpeed()
{
  if (!IsPlaying()) {
    return;
  }
  PlaySE("se_ok");
  // Goes 1, 2, 4, 8 and back to 1. Frames already due are kept; the new speed counts from the next
  // Update.
  m_speed = m_speed >= SPEED_MAX ? 1 : m_speed * 2;
  UpdateControls();
}

// Only sets the target and the state; Request then covers the distance in steps of SKIP_STEP.
void ReplayWatch::OnSkip()
{
  if (m_state != eState::TYPE_PLAYING) {
    return;
  }
  // With the last run from 20000 to 30000, the target is 26400, one minute before its end. If that
  // run ended at 22000, the target would be its start, 20000, because 18400 lies in the run
  // before.
  const int64_t target = std::min(m_runs_end, std::max(m_last_run_start, m_runs_end - SKIP_TAIL_FRAMES));
  if (target <= m_played) {
    return;
  }
  PlaySE("se_ok");
  m_skip_from = m_played;
  m_skip_to = target;
  m_state = eState::TYPE_SKIPPING;
  UpdateControls();
}

// Answers are read before a request is sent, so an answer and the next request can share one
// frame. Nothing happens here while loading, ended, closed or showing a message.
void ReplayWatch::Update()
{
  if (m_state != eState::TYPE_STARTING && !IsPlaying()) {
    return;
  }
  // The pause (the window away) holds the playback too.
  if (!Time::IsPaused()) {
    // Real time turned into replay frames: a sixtieth of a second at ×2 adds 2. The sum also grows
    // while an answer is awaited, which is how the next request catches up.
    m_frames_due += Time::GetUnscaledDeltaTime() * 60.0 * m_speed;
  }
  std::string line;
  while (m_child.ReadLine(line)) {
    Answer(line);
    // Answer may have stopped the program and removed its folder, so nothing more may be read or
    // sent.
    if (m_state == eState::TYPE_MESSAGE || m_state == eState::TYPE_CLOSED) {
      return;
    }
  }
  // Normal play waits for at least one whole frame to be due; a skip runs as fast as the answers
  // come.
  if (!m_in_flight && IsPlaying() && (m_frames_due >= 1.0 || IsSkipping())) {
    Request();
  }
  // The program may have written its last lines after the loop above and before this check, hence
  // the second read.
  if (m_in_flight && !m_child.IsRunning()) {
    // It ended without answering: read what it managed to say, else give up.
    while (m_child.ReadLine(line)) {
      Answer(line);
    }
    if (m_in_flight) {
      Log::Warning("リプレイを再生するプログラムが途中で終わりました");
      ShowMessage(TEXT_BROKEN_OFF);
    }
  }
}

// Works out one step by state, then fits it to the end of the last run, and marks the request as
// open once it has been sent.
void ReplayWatch::Request()
{
  int steps = 0;
  bool draw = true;
  if (m_state == eState::TYPE_SKIPPING) {
    steps = static_cast<int>(std::min<int64_t>(SKIP_STEP, m_skip_to - m_played));
    // Only the step that reaches the target is drawn: 2000 frames to go are sent as 900, 900 and a
    // drawn 200.
    draw = m_played + steps >= m_skip_to;
  } else {
    // As many frames as the real time since the last picture holds, so ×1 keeps the recorded
    // pace when a picture takes longer than a frame to come; a slow machine plays slower rather
    // than in jumps.
    const double due = std::min(m_frames_due, static_cast<double>(m_speed) * MAX_FRAMES_BEHIND);
    steps = static_cast<int>(due);
    m_frames_due = due - steps;
  }
  // The last picture is the run's end (its result): the frames after it, where the session went
  // on into the next run's title, play without being shown.
  if (m_played >= m_runs_end) {
    steps = static_cast<int>(std::min<int64_t>(ReplayServer::MAX_STEP, m_total - m_played));
    draw = false;
  } else if (m_played + steps >= m_runs_end) {
    // Cut short so a picture falls exactly on the end: at frame 996 of 1000, a step of 8 becomes
    // 4.
    steps = static_cast<int>(m_runs_end - m_played);
    draw = true;
  }
  if (!m_child.WriteLine("step " + std::to_string(steps) + (draw ? " 1" : " 0"))) {
    ShowMessage(TEXT_BROKEN_OFF);
    return;
  }
  m_in_flight = true;
}

// Handles one line from the program. A known answer counts only in the state that expects it;
// anything else ends the playback with a message.
void ReplayWatch::Answer(const std::string& line)
{
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb == "ready" && m_state == eState::TYPE_STARTING) {
    int width = 0;
    int height = 0;
    in >> m_total >> width >> height;
    m_in_flight = false;
    m_state = eState::TYPE_PLAYING;
    UpdateControls();
    return;
  }
  if (verb == "at" && IsPlaying()) {
    int drawn = 0;
    int width = 0;
    int height = 0;
    in >> m_played >> m_total >> drawn >> width >> height;
    m_in_flight = false;
    // A step without a picture leaves the previous one on screen.
    if (drawn == 1 && !ShowFrame(width, height)) {
      ShowMessage(TEXT_BROKEN_OFF);
      return;
    }
    if (m_state == eState::TYPE_SKIPPING && m_played >= m_skip_to) {
      m_state = eState::TYPE_PLAYING;
    }
    // The verdict is the sixth word and comes only once every frame has been played, so it is read
    // here and not with the numbers above.
    if (m_played >= m_total) {
      std::string verdict;
      in >> verdict;
      m_matched = verdict == "matched";
      if (!m_matched) {
        Log::Warning("リプレイの再生が記録と一致しませんでした");
      }
      // The last picture stays; the program has nothing more to play.
      m_child.WriteLine("end");
      m_state = eState::TYPE_ENDED;
    }
    UpdateControls();
    return;
  }
  Log::Warning("リプレイを再生できません: " + line);
  ShowMessage(verb == "refused" ? TEXT_DAMAGED : TEXT_BROKEN_OFF);
}

bool ReplayWatch::ShowFrame(int width, int height)
{
  // The numbers come from another process, so they are bounded before they set the size of the
  // buffer.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    return false;
  }
  // Four bytes a pixel: 960 by 540 needs 2073600 bytes. A shorter file fails the read below, and
  // the picture is not shown.
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  std::ifstream in(m_folder + "/screen.rgba", std::ios::binary);
  m_screen.width = width;
  m_screen.height = height;
  m_screen.rgba.resize(size);
  in.read(reinterpret_cast<char*>(m_screen.rgba.data()), static_cast<std::streamsize>(size));
  if (!in) {
    return false;
  }
  // The texture is reused from picture to picture; a new one is made for the first picture or when
  // Refill does not accept this one.
  if (m_picture == nullptr || !m_picture->Refill(m_screen, 0, 0, width, height)) {
    m_picture = std::make_unique<Texture2D>(width, height, m_screen.rgba);
  }
  image_replay->sprite = m_picture->GetSprite();
  image_replay->GetObject()->SetActive(true);
  m_shown += 1;
  return true;
}

// Brings buttons, captions and status in line with m_state, so it has to follow each change of
// state or speed that leaves the window open.
void ReplayWatch::UpdateControls()
{
  const bool playing = m_state == eState::TYPE_PLAYING;
  button_replay_speed->GetObject()->SetActive(IsPlaying());
  button_replay_skip->GetObject()->SetActive(IsPlaying());
  // During a skip the button stays visible but can't be pressed.
  button_replay_skip->interactable = playing;
  SetCaption(button_replay_speed, "×" + std::to_string(m_speed));
  const bool done = m_state == eState::TYPE_ENDED || m_state == eState::TYPE_MESSAGE;
  SetCaption(button_replay_stop, done ? "閉じる" : "停止");
  // Alone, the closing button sits in the middle.
  DisplayObject* stop = button_replay_stop->GetObject();
  Vec3 at = stop->GetLocalPosition();
  // While playing, the stop button mirrors the skip button on the left side.
  at.x = IsPlaying() ? -std::abs(button_replay_skip->GetObject()->GetLocalPosition().x) : 0.0f;
  stop->SetLocalPosition(at);
  switch (m_state) {
  case eState::TYPE_LOADING:
  case eState::TYPE_STARTING: text_replay_status->SetText(TEXT_LOADING); break;
  case eState::TYPE_SKIPPING: {
    // At least 1, so the division below can't be by zero. Skipping from 1800 to 19800, frame 6300
    // shows 25%.
    const int64_t span = std::max<int64_t>(1, m_skip_to - m_skip_from);
    const int64_t percent = std::clamp<int64_t>((m_played - m_skip_from) * 100 / span, 0, 100);
    text_replay_status->SetText("最後の階まで早送り中… " + std::to_string(percent) + "%");
    break;
  }
  case eState::TYPE_PLAYING:
    text_replay_status->SetText("リプレイ  " + Clock(m_played) + " / " + Clock(m_total));
    break;
  case eState::TYPE_ENDED: text_replay_status->SetText(TEXT_ENDED); break;
  default: text_replay_status->SetText(""); break;
  }
}
