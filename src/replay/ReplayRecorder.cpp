/*
 * Turns a play session into replay files. The header is filled once in Start, the tape and the
 * tracker grow frame by frame, and MakeFile joins the three whenever another run has ended. Attach
 * comes first, AfterFrame does nothing until Start has run, and Finish ends the recording, after
 * which AfterFrame returns at once. A failed save is logged and play goes on.
 */
#include "replay/ReplayRecorder.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/io/SystemServices.h"
#include "platform/ui/Input.h"
#include "replay/ReplayLibrary.h"
#include "services/AdmobManager.h"

ReplayRecorder::ReplayRecorder(Engine& engine, uint64_t seed, std::string record_path, std::string keep_folder)
    : m_engine(engine), m_record_path(std::move(record_path)), m_keep_folder(std::move(keep_folder))
{
  m_header.seed = seed;
}

// Clears the engine's tape only while it is still this recorder's, so the engine keeps no pointer
// to a destroyed member and a tape set by someone else stays.
ReplayRecorder::~ReplayRecorder()
{
  if (m_attached && m_engine.GetTape() == &m_tape) {
    m_engine.SetTape(nullptr);
  }
}

void ReplayRecorder::Attach()
{
  m_tape.StartRecording();
  m_engine.SetTape(&m_tape);
  m_attached = true;
}

void ReplayRecorder::Start()
{
  if (!m_attached) {
    Attach();
  }
  m_header.build_id = InputTape::GetBuildId();
  m_header.date_number = SystemServices::GetDateNumber();
  const AdmobManager* ads = AdmobManager::Instance;
  m_header.ad_mode = static_cast<int>(ads != nullptr ? ads->GetSettings().mode : eAdMode::TYPE_NORMAL);
  m_header.profile = ReplayProfile::Capture();
  m_started = true;
}

ReplayFile ReplayRecorder::MakeFile() const
{
  ReplayFile file = m_header;
  file.runs = m_tracker.GetRuns();
  file.frame_count = m_tape.GetFrameCount();
  file.tape = m_tape.GetStream();
  file.answers = m_tape.GetAnswers();
  return file;
}

ReplayFile ReplayRecorder::MakeFileNow() const
{
  ReplayFile file = MakeFile();
  // Ending the run on a copy leaves m_tracker counting the same run in the next frame.
  RunTracker tracker = m_tracker;
  tracker.FinishOpenRun();
  file.runs = tracker.GetRuns();
  return file;
}

void ReplayRecorder::Write(const ReplayFile& file)
{
  if (m_record_path.empty()) {
    return;
  }
  std::string error;
  if (!file.Save(m_record_path, error)) {
    Log::Error("リプレイを保存できません: " + error);
  }
}

void ReplayRecorder::Keep(const ReplayFile& file)
{
  const RunReport* run = file.GetLastRun();
  if (m_keep_folder.empty() || run == nullptr || !run->finished) {
    return;
  }
  std::string error;
  if (!ReplayLibrary(m_keep_folder).Keep(file, SystemServices::GetDateNumber(), error)) {
    Log::Warning("リプレイを残せません: " + error);
  }
}

void ReplayRecorder::AfterFrame()
{
  if (!m_started) {
    return;
  }
  m_tracker.AfterFrame();
  // A frame that ends no run leaves the count equal to m_runs_written, so files are written once
  // per ended run.
  if (m_tracker.GetRuns().size() == m_runs_written) {
    return;
  }
  m_runs_written = m_tracker.GetRuns().size();
  const ReplayFile file = MakeFile();
  Keep(file);
  Write(file);
}

void ReplayRecorder::Finish()
{
  if (!m_started) {
    return;
  }
  // Must precede MakeFile, which copies the tracker's list as it stands.
  m_tracker.FinishOpenRun();
  const ReplayFile file = MakeFile();
  if (m_tracker.GetRuns().size() != m_runs_written) {
    Keep(file); // a run whose result was on screen at quit is kept too
  }
  Write(file);
  m_engine.SetTape(nullptr);
  m_tape.Stop();
  m_started = false;
  m_attached = false;
}
