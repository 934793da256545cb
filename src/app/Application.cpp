#include "app/Application.h"

#include "app/CommandLine.h"
#include "app/GameComponents.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayServer.h"
#include "app/SelfPlay.h"
#include "online/ServerManager.h"
#include "platform/core/DataStorage.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/io/SecureRandom.h"
#include "platform/io/SystemServices.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/TextRasterizer.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "platform/tape/InputTape.h"
#include "replay/ReplayLibrary.h"
#include "replay/ReplayRecorder.h"
#include "save/SaveManager.h"
#include "save/SqliteDatabase.h"
#include <utility>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {
// A seed for a session without --seed, so that every session is still a replay of its seed.
uint64_t FreshSeed()
{
  uint64_t seed = 0;
  if (!SecureRandom::Fill(reinterpret_cast<uint8_t*>(&seed), sizeof(seed))) {
    seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return seed;
}
} // namespace

bool Application::SetUpPaths(const GameSettings& settings, std::string& error)
{
  if (!settings.asset_dir.empty()) {
    Paths::SetAssetDir(settings.asset_dir);
  }
  if (!settings.data_dir.empty()) {
    // A folder that does not exist yet is made; anything else that is not a folder is refused,
    // since the save would otherwise silently go nowhere.
    std::error_code ec;
    std::filesystem::create_directories(settings.data_dir, ec);
    if (!std::filesystem::is_directory(settings.data_dir)) {
      error = "--data-dir " + settings.data_dir + " is not a usable folder" +
              (ec ? " (" + ec.message() + ")" : std::string(" (it exists and is no folder)"));
      return false;
    }
    Paths::SetDataDir(settings.data_dir);
  }
  Log::OpenFile(Paths::Data("sorano.log"));
  return true;
}

bool Application::BuildScene(Engine& engine, const GameSettings& settings)
{
  GameComponents::RegisterAll(settings);
  Layout::ClearBindErrors();
  if (!Layout::LoadTemplateFolder("Layout/templates")) {
    return false;
  }
  DisplayObject* screen = Layout::LoadFile("Layout/play.json", engine.GetScene().GetRoot());
  if (screen == nullptr) {
    return false;
  }
  Layout::SetScreenRoot(screen);
  // Effects taken from the pool without a layer of their own draw where the layout says.
  if (DisplayObject* effects = screen->FindDeep("effect_layer")) {
    engine.GetPool().AttachTo(effects);
  }
  // Creation steps run now, in layout order, so a missing element stops start-up here.
  engine.GetScene().GetRoot()->AwakeComponents();
  if (!Layout::GetBindErrors().empty()) {
    for (const std::string& e : Layout::GetBindErrors()) {
      Log::Error(e);
    }
    return false;
  }
  return true;
}

namespace {
// One session of the game: what lives from the start of the frame loop to its end. Held on the
// heap, since in a browser the loop outlives Application::Main.
struct Session
{
  CommandLine options;
  uint64_t seed = 0;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<ReplayRecorder> recorder;
  std::unique_ptr<SelfPlay> bot;
  int64_t frames = 0;
  size_t reported = 0;
  int64_t kept_commits = 0; // the save's commits when the data folder was last handed on
  // Replays asked for by posts of top floors, handed over between frames (the tape is whole then).
  std::vector<std::pair<std::pair<eRankingType, int>, std::function<void(std::shared_ptr<const std::vector<uint8_t>>)>>>
      replay_requests;
  bool told_not_kept = false; // the save notice for a folder the platform cannot keep is shown

  void AfterFrame();
  int Finish();
};

/// The replay that reached `floor` on the board: this session, when its run under way got there,
/// else the kept best of that board.
std::shared_ptr<const std::vector<uint8_t>> FindReplay(const ReplayRecorder& recorder, eRankingType ranking_type,
                                                       int floor)
{
  std::string error;
  std::vector<uint8_t> bytes;
  const ReplayFile now = recorder.MakeFileNow();
  if (now.GetLastRun() != nullptr && now.GetLastRun()->floor >= floor && now.Encode(bytes, error)) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  }
  const int date = ranking_type == eRankingType::TYPE_TOTAL ? 0 : SystemServices::GetDateNumber();
  ReplayFile kept;
  if (kept.Load(ReplayLibrary(Paths::Data("replays")).GetBestPath(date), error) && kept.CheckBuild(error) &&
      kept.GetLastRun() != nullptr && kept.GetLastRun()->floor >= floor && kept.Encode(bytes, error)) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  }
  return nullptr;
}

void Session::AfterFrame()
{
  ++frames;
  recorder->AfterFrame();
  for (auto& [asked, give] : std::exchange(replay_requests, {})) {
    give(FindReplay(*recorder, asked.first, asked.second));
  }
  // The save syncs its own commits to disk; a browser keeps them once the data folder is handed
  // to its storage, at most once a frame.
  if (SqliteDatabase::GetCommitCount() != kept_commits) {
    kept_commits = SqliteDatabase::GetCommitCount();
    DataStorage::Keep();
  }
  if (!told_not_kept && DataStorage::HasFailed() && SaveManager::Instance != nullptr) {
    SaveManager::Instance->ReportNotKept();
    told_not_kept = true;
  }
  if (bot != nullptr) {
    bot->AfterFrame();
    // Report each run as it ends, so a long soak shows progress.
    for (; reported < bot->GetRuns().size(); ++reported) {
      std::printf("%s\n", SelfPlay::FormatRun(static_cast<int>(reported) + 1, bot->GetRuns()[reported]).c_str());
      std::fflush(stdout);
    }
    if (bot->IsFailed() || static_cast<int>(bot->GetRuns().size()) >= options.runs) {
      engine->Quit();
    }
  }
  if (options.frames >= 0 && frames >= options.frames) {
    engine->Quit();
  }
}

int Session::Finish()
{
  recorder->Finish();
  if (!options.capture_path.empty()) {
    engine->CaptureToFile(options.capture_path);
  }
  int exit_code = 0;
  if (bot != nullptr) {
    std::printf("%s\n", SelfPlay::FormatSummary(bot->GetRuns()).c_str());
    std::fflush(stdout);
    if (bot->IsFailed()) {
      std::fprintf(stderr, "self-play stopped: %s\n", bot->GetFailure().c_str());
      exit_code = 3;
    }
  }
  Log::CloseFile();
  return exit_code;
}
} // namespace

int Application::Main(int argc, char** argv)
{
  auto session = std::make_unique<Session>();
  CommandLine& options = session->options;
  std::string error;
  if (!options.Parse(argc, argv, error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), CommandLine::Usage());
    return 2;
  }
  if (options.help) {
    std::fputs(CommandLine::Usage(), stdout);
    return 0;
  }
  if (options.build_id) {
    std::printf("%s\n", InputTape::GetBuildId().c_str());
    return 0;
  }
  if (options.version) {
    std::printf("ソラノタマ %s\n", Engine::GetVersion());
    return 0;
  }
  if (options.quiet) {
    Log::SetConsoleLevel(eLogLevel::TYPE_WARNING);
  }
  if (!options.replay_frames_path.empty()) {
    return ReplayServer::Main(options);
  }
  if (!options.replay_path.empty()) {
    return ReplayPlayer::Main(options);
  }
  GameSettings settings = GameSettings::FromCommandLine(options);
  if (!settings.online.ca_file.empty() && !std::ifstream(settings.online.ca_file).good()) {
    std::fprintf(stderr, "ソラノタマ could not start: --ca-file %s cannot be read\n", settings.online.ca_file.c_str());
    return 2;
  }
  if (!SetUpPaths(settings, error)) {
    std::fprintf(stderr, "ソラノタマ could not start: %s\n", error.c_str());
    return 2;
  }
  settings.LoadServiceFile();
  const uint64_t seed = options.seed ? *options.seed : FreshSeed();
  Random::Seed(seed);

  EngineOptions engine_options;
  engine_options.headless = options.headless;
  engine_options.draw_every_frame = options.draw;
  engine_options.width = settings.width;
  engine_options.height = settings.height;
  engine_options.icon = "Image/UI/icon";
  engine_options.network = settings.network;
  // A size given on the command line is the one wanted this time: the kept one is not used.
  if (!options.headless && !settings.size_given) {
    engine_options.placement_file = Paths::Data("window.txt");
  }
  session->engine = std::make_unique<Engine>(engine_options);
  Engine& engine = *session->engine;
  if (!engine.Start()) {
    return 1;
  }
  // Every session is recorded; its runs are kept as replays in the data folder.
  session->recorder = std::make_unique<ReplayRecorder>(engine, seed, settings.record_path, Paths::Data("replays"));
  session->recorder->Attach();
  // Every screen is text; without a font the game would show an empty screen.
  if (TextRasterizer::Measure("bold", 32, "ソ") <= 0 || TextRasterizer::Measure("regular", 32, "ソ") <= 0) {
    std::fprintf(stderr, "ソラノタマ could not start: the font in %s cannot be opened (see the log)\n",
                 Paths::Asset("Font").c_str());
    return 1;
  }
  if (!BuildScene(engine, settings)) {
    std::fprintf(stderr, "ソラノタマ could not start: the screen layout is incomplete (see the log above)\n");
    return 1;
  }
  Log::Info(std::string("ソラノタマ ") + Engine::GetVersion() + " を起動しました（素材: " + Paths::GetAssetDir() +
            "）");

  // The backup at quit (waited for a short time at most) and the transport's stop.
  engine.on_quit = [] {
    if (ServerManager::Instance != nullptr) {
      ServerManager::Instance->OnApplicationQuit();
    }
  };

  session->recorder->Start();
  if (ServerManager::Instance != nullptr) {
    Session* asking = session.get();
    ServerManager::Instance->SetReplaySource(
        [asking](eRankingType ranking_type, int floor,
                 std::function<void(std::shared_ptr<const std::vector<uint8_t>>)> give) {
          asking->replay_requests.push_back({{ranking_type, floor}, std::move(give)});
        });
  }
  if (options.selfplay) {
    session->bot = std::make_unique<SelfPlay>(engine, seed);
    session->bot->measure_wall_time = !options.seed.has_value();
  }
  // From here the session owns itself: it goes when its loop ends, which in a browser is long
  // after this returns.
  Session* running = session.release();
  return engine.Run([running] { running->AfterFrame(); },
                    [running] {
                      const int exit_code = running->Finish();
                      delete running;
                      // The replays written at quit, and the save as its closing left it.
                      DataStorage::Keep();
                      return exit_code;
                    });
}
