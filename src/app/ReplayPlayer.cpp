/*
 * Sets up a recorded session, drives it and turns the comparison into text, JSON or an exit code.
 * Main loads and checks the recording, PrepareSession puts its profile, date and seed in place,
 * and only then come the engine, the tape and the scene, in that order. After that the loop's
 * callbacks do the work: the tracker gathers runs after each frame, and at the end Check compares
 * them with the recorded ones. Playback owns what lives during the loop, and its destructor closes
 * the log, clears the date override and removes the folder.
 */
#include "app/ReplayPlayer.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/SelfPlay.h"
#include "online/ServerManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/io/SystemServices.h"
#include "platform/ui/Input.h"
#include "save/SaveManager.h"
#include "services/AdmobManager.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace {
std::string Describe(const RunReport& run)
{
  return "floor " + std::to_string(run.floor) + ", turns " + std::to_string(run.turns) + ", merges " +
         std::to_string(run.merges) + ", exp " + std::to_string(run.exp) + ", kills " + std::to_string(run.kills) +
         ", frames " + std::to_string(run.frames) + (run.finished ? "" : " (unfinished)");
}

std::string JsonText(const std::string& text)
{
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

/// The one line --verify prints: what the server checks a posted floor against. `played` is
/// null when the file was refused before playing.
void PrintVerdict(const char* verdict, const std::string& reason, const ReplayFile* file,
                  const std::vector<RunReport>* played)
{
  std::string line = std::string("{\"verdict\":\"") + verdict + "\",\"reason\":" + JsonText(reason);
  if (file != nullptr) {
    line += ",\"build\":" + JsonText(file->build_id) + ",\"date\":" + std::to_string(file->date_number) +
            ",\"max_hp\":" + std::to_string(file->profile.max_hp) + ",\"exp\":" + std::to_string(file->profile.exp) +
            ",\"frames\":" + std::to_string(file->frame_count);
  }
  if (played != nullptr) {
    // The floor is the last run's, not the best one: runs that reached 12 and then 7 give runs 2,
    // floor 7. With no runs it is 0.
    line += ",\"runs\":" + std::to_string(played->size()) +
            ",\"floor\":" + std::to_string(played->empty() ? 0 : played->back().floor);
  }
  std::printf("%s}\n", line.c_str());
  std::fflush(stdout);
}
} // namespace

bool ReplayPlayer::PrepareSession(const ReplayFile& file, const std::string& data_dir, std::string& error)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove_all(data_dir, ec);
  fs::create_directories(data_dir, ec);
  if (ec) {
    error = "cannot make the folder " + data_dir + " to play the replay in: " + ec.message();
    return false;
  }
  Paths::SetDataDir(data_dir);
  {
    // The block ends this SaveManager once the profile is written, before the scene makes the
    // game's own on the same file.
    SaveManager store;
    if (!store.Open(Paths::Data("sorano.db"), Paths::Asset("sorano.db"))) {
      error = "cannot make a save file for the replay in " + data_dir;
      return false;
    }
    file.profile.WriteTo(store, file.date_number);
  }
  // A date number that is no real date sets no override.
  if (SystemServices::IsValidDate(SystemServices::FromDateNumber(file.date_number))) {
    SystemServices::SetDateOverride(file.date_number);
  }
  // Main builds the scene after this, so whatever it draws while being built already comes from
  // the recorded seed.
  Random::Seed(file.seed);
  return true;
}

// Only the services are filled in. The folders and the screen size keep their defaults here,
// because Main hands those to Paths and to the engine's options directly.
GameSettings ReplayPlayer::MakeSettings(const ReplayFile& file)
{
  GameSettings settings;
  settings.ads.mode = static_cast<eAdMode>(file.ad_mode);
  // A replay never goes online: it would sign in, post and back up as somebody.
  settings.online = ServerManager::OfflineSettings();
  settings.LoadServiceFile();
  return settings;
}

void ReplayPlayer::GetScreenSize(const ReplayFile& file, int& width, int& height)
{
  InputTape::GetFirstScreenSize(file.tape, width, height);
}

ReplayPlayer::ReplayPlayer(Engine& engine, ReplayFile file) : m_engine(engine), m_file(std::move(file))
{
}

ReplayPlayer::~ReplayPlayer()
{
  // The engine holds a bare pointer to our member, which would dangle after this. Another tape
  // attached since then is left alone.
  if (m_engine.GetTape() == &m_tape) {
    m_engine.SetTape(nullptr);
  }
}

void ReplayPlayer::Start()
{
  m_tape.StartPlayback(m_file.tape, m_file.frame_count, m_file.answers);
  m_engine.SetTape(&m_tape);
  const bool skip = fast_forward_earlier_runs && !m_engine.IsHeadless() && m_file.runs.size() > 1;
  m_engine.SetFastForward(skip);
}

void ReplayPlayer::AfterFrame()
{
  m_tracker.AfterFrame();
  // With three recorded runs, skipping ends once the tracker holds two (2 + 1 >= 3), and the third
  // is drawn. Adding on the left instead of subtracting on the right keeps an empty list from
  // wrapping around.
  if (m_tracker.GetRuns().size() + 1 >= m_file.runs.size()) {
    m_engine.SetFastForward(false);
  }
  if (IsFinished()) {
    m_engine.Quit();
  }
}

std::string ReplayPlayer::Check()
{
  // The flag lets Check be called again without ending the open run twice. An unfinished playback
  // leaves that run open.
  if (!m_checked && IsFinished()) {
    m_tracker.FinishOpenRun();
    m_checked = true;
  }
  if (!IsFinished()) {
    return "the replay stopped at frame " + std::to_string(m_tape.GetFrameCount()) + " of " +
           std::to_string(m_file.frame_count) + ", before its end; nothing was compared";
  }
  const std::vector<RunReport>& played = m_tracker.GetRuns();
  std::string differences;
  // Going up to the longer list reports a run missing on either side: three recorded and two
  // played gives "run 3: recorded ... but never played".
  for (size_t i = 0; i < std::max(played.size(), m_file.runs.size()); ++i) {
    const std::string name = "run " + std::to_string(i + 1) + ": ";
    if (i >= played.size()) {
      differences += name + "recorded (" + Describe(m_file.runs[i]) + ") but never played\n";
    } else if (i >= m_file.runs.size()) {
      differences += name + "played (" + Describe(played[i]) + ") but not in the recording\n";
    } else if (!played[i].SameAs(m_file.runs[i])) {
      differences += name + "played " + Describe(played[i]) + "; recorded " + Describe(m_file.runs[i]) + "\n";
    }
  }
  return differences;
}

int ReplayPlayer::Main(const CommandLine& options)
{
  ReplayFile file;
  std::string error;
  if (!file.Load(options.replay_path, error) || !file.CheckBuild(error)) {
    if (options.verify) {
      // An empty build_id is taken to mean that nothing useful was read, and the verdict then
      // leaves out the file's fields.
      PrintVerdict("refused", error, file.build_id.empty() ? nullptr : &file, nullptr);
    } else {
      std::fprintf(stderr, "replay refused: %s\n", error.c_str());
    }
    return EXIT_REFUSED;
  }
  // Must come before PrepareSession and MakeSettings, which both read from the asset folder.
  if (!options.asset_dir.empty()) {
    Paths::SetAssetDir(options.asset_dir);
  }
  // The replay plays on a save of its own, so the player's own save is never touched.
  const std::string data_dir =
      (std::filesystem::temp_directory_path() / ("sorano-replay-" + std::to_string(::getpid()))).string();
  // PrepareSession empties the folder it is given; the process id in the name keeps replays that
  // run side by side out of each other's way.
  if (!PrepareSession(file, data_dir, error)) {
    std::fprintf(stderr, "replay: %s\n", error.c_str());
    return 1;
  }
  // Opened only now, since the data folder has just been emptied and Paths points to it.
  Log::OpenFile(Paths::Data("sorano.log"));
  const GameSettings settings = MakeSettings(file);

  EngineOptions engine_options;
  engine_options.headless = options.headless;
  engine_options.draw_every_frame = options.draw;
  GetScreenSize(file, engine_options.width, engine_options.height);
  // A window of another size (--size) shows the recorded screen scaled into it.
  const CommandLine defaults;
  if (!options.headless && (options.width != defaults.width || options.height != defaults.height)) {
    engine_options.width = options.width;
    engine_options.height = options.height;
  }
  // What lives while the replay plays: on the heap, since in a browser the loop outlives this
  // call. It goes, with its throwaway save folder, when the loop ends.
  struct Playback
  {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ReplayPlayer> player;
    std::string capture_path;
    std::string data_dir;
    size_t reported = 0;
    bool verify = false; // one line of JSON at the end instead of the reports

    void Report()
    {
      if (verify) {
        return;
      }
      // `reported` counts the runs already printed, so calling this after every frame prints a run
      // once.
      for (; reported < player->GetTracker().GetRuns().size(); ++reported) {
        const RunReport& run = player->GetTracker().GetRuns()[reported];
        std::printf("%s\n", SelfPlay::FormatRun(static_cast<int>(reported) + 1, run).c_str());
        std::fflush(stdout);
      }
    }
    int Finish()
    {
      int exit_code = 0;
      // Check goes first because it may close an open run, which Report then prints as well.
      const std::string differences = player->Check();
      Report();
      if (!capture_path.empty()) {
        engine->CaptureToFile(capture_path);
      }
      if (verify) {
        const bool matched = player->IsFinished() && differences.empty();
        PrintVerdict(matched ? "matched" : "mismatch", differences, &player->GetFile(),
                     &player->GetTracker().GetRuns());
        return matched ? 0 : EXIT_MISMATCH;
      }
      if (!player->IsFinished()) {
        std::fprintf(stderr, "replay: %s\n", differences.c_str());
        exit_code = EXIT_MISMATCH;
      } else if (differences.empty()) {
        std::printf("replay matches the recording: %zu runs, %lld frames\n", player->GetFile().runs.size(),
                    static_cast<long long>(player->GetFile().frame_count));
        std::fflush(stdout);
      } else {
        std::fprintf(stderr, "replay does not match the recording:\n%s", differences.c_str());
        exit_code = EXIT_MISMATCH;
      }
      return exit_code;
    }
    ~Playback()
    {
      // The player's destructor still asks the engine for its tape, so it goes before the engine.
      // The folder goes last, once the log in it is closed.
      player.reset();
      engine.reset();
      Log::CloseFile();
      SystemServices::ClearDateOverride();
      std::error_code ec;
      std::filesystem::remove_all(data_dir, ec);
    }
  };
  auto playback = std::make_unique<Playback>();
  playback->capture_path = options.capture_path;
  playback->data_dir = data_dir;
  playback->verify = options.verify;
  playback->engine = std::make_unique<Engine>(engine_options);
  Engine& engine = *playback->engine;
  if (engine.Start()) {
    // `file` is moved from here on; the settings and the screen size were taken from it earlier.
    playback->player = std::make_unique<ReplayPlayer>(engine, std::move(file));
    playback->player->Start();
  }
  // A missing player means the engine did not start. Returning here destroys `playback`, which
  // also removes the folder.
  if (playback->player == nullptr || !Application::BuildScene(engine, settings)) {
    std::fprintf(stderr, "ソラノタマ could not start the replay (see the log above)\n");
    return 1;
  }
  // From here the closing callback owns the playback and deletes it, after Finish has worked out
  // the exit code.
  Playback* running = playback.release();
  return engine.Run(
      [running] {
        running->player->AfterFrame();
        running->Report();
      },
      [running] {
        const int exit_code = running->Finish();
        delete running;
        return exit_code;
      });
}
