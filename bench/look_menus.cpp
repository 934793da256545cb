// The option, help and online ranking windows and four steps of the first-run tutorial for a
// look by eye: the whole game in a real window, driven through the pointer, with the online side
// answered by a canned backend of forty players (nothing leaves the machine). Writes PNGs into
// the folder given. Not part of the tests; run it under a virtual X server:
//   xvfb-run -a -s "-screen 0 1300x1000x24" build/release/bench/look_menus OUT_DIR [ASSET_DIR [WxH]]

#include "app/Application.h"
#include "game/DataManager.h"
#include "online/HttpTransport.h"
#include "online/ServerManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/layout/Layout.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "support/EngineTestUtil.h"
#include "windows/ScriptTutorial.h"
#include "windows/ScriptWindowHelp.h"
#include "windows/ScriptWindowOption.h"
#include "windows/ScriptWindowRanking.h"
#include "windows/WindowManager.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {
using nlohmann::json;

const char* const NAMES[] = {"そらまめ", "たまご好き", "Mikan", "くもの上", "ほしぞら",
                             "ねこ丸",   "Aozora",     "ぽよ",  "はやて",   "つむぎ"};

// A backend that answers at once from memory: every board holds forty players, this device at
// the fifth place.
class CannedBackend : public HttpTransport
{
public:
  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override
  {
    HttpResponse r;
    r.status = 200;
    const std::string& p = request.path;
    if (p == "/v1/login") {
      r.body = json{{"player_id", "me"}, {"created", true}, {"token", "t"}, {"expires_in", 3600}}.dump();
    } else if (p.rfind("/v1/data", 0) == 0 && request.method == "GET") {
      r.body = json{{"data", json::object()}}.dump();
    } else if (p == "/v1/stats") {
      r.body = json{{"value", json::parse(request.body).value("value", 0)}}.dump();
    } else if (p == "/v1/name") {
      r.body = json{{"name", json::parse(request.body).value("name", "")}}.dump();
    } else if (p.find("/around") != std::string::npos) {
      r.body = json{{"entries", json::array({Entry(4)})}}.dump();
    } else if (p.rfind("/v1/boards/", 0) == 0) {
      json entries = json::array();
      for (int i = 0; i < 40; ++i) {
        entries.push_back(Entry(i));
      }
      r.body = json{{"entries", entries}}.dump();
    } else if (p == "/v1/entries") {
      r.body = json{{"removed", 2}}.dump();
    } else {
      r.body = "{}";
    }
    done(r);
  }
  void Shutdown() override {}

private:
  static json Entry(int i)
  {
    // The second and third players share a floor, and so a place.
    const int value = i == 2 ? 88 : 90 - i * 2;
    return json{{"position", i},
                {"player_id", i == 4 ? "me" : "p" + std::to_string(i)},
                {"name", i == 4 ? "ソラのひと" : NAMES[i % 10]},
                {"value", value}};
  }
};

using test_util::StepSeconds;

void TapAt(Engine& engine, Vec2 world)
{
  engine.GetInput().PushPointerDownWorld(world);
  engine.GetInput().PushPointerUpWorld(world);
  StepSeconds(engine, 0.05f);
}

void Press(Engine& engine, const Button* button)
{
  const Vec3 p = button->GetObject()->GetPosition();
  TapAt(engine, {p.x, p.y});
  StepSeconds(engine, 0.4f);
}
} // namespace

int main(int argc, char** argv)
{
  const std::string out = argc > 1 ? argv[1] : "look_menus";
  Paths::SetAssetDir(argc > 2 ? argv[2] : test_util::AssetDir());
  Paths::SetDataDir(test_util::MakeTempDir("look_menus"));
  std::filesystem::create_directories(out);
  Random::Seed(7);
  Log::SetConsoleLevel(eLogLevel::TYPE_WARNING);
  GameSettings settings;
  settings.network.answer = true;
  settings.online.offline = false;
  settings.transport = [](const BackendSettings&) { return std::make_unique<CannedBackend>(); };

  EngineOptions options;
  options.width = 540;
  options.height = 960;
  // Another screen shape, to see the windows on a wide window or a narrow phone.
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &options.width, &options.height) != 2) {
    std::fprintf(stderr, "the size is WxH, for example 1280x720\n");
    return 2;
  }
  options.network = settings.network;
  Engine engine(options);
  if (!engine.Start() || !Application::BuildScene(engine, settings)) {
    std::fprintf(stderr, "the game could not start: build the content first\n");
    return 1;
  }
  bool ok = true;
  auto shot = [&](const std::string& name) {
    ok = engine.CaptureToFile(out + "/" + name + ".png") && ok;
    std::printf("wrote %s/%s.png\n", out.c_str(), name.c_str());
  };

  // The tutorial of a fresh profile: its first message, a scripted drop, the arrow on the line.
  StepSeconds(engine, 1.0f);
  auto* tutorial = Layout::GetScreenRoot()->GetComponentInChildren<ScriptTutorial>();
  if (tutorial == nullptr) {
    std::fprintf(stderr, "no tutorial on a fresh profile\n");
    return 1;
  }
  shot("tutorial_message");
  auto next = [&] {
    TapAt(engine, {0.0f, 0.0f});
    StepSeconds(engine, 0.3f);
  };
  while (tutorial->GetStep() < 3) {
    next();
  }
  const float drops[] = {-1.8f, -0.6f, 0.7f, 1.9f, -1.2f};
  for (float x : drops) {
    StepSeconds(engine, 0.4f);
    Input& input = engine.GetInput();
    input.PushPointerDownWorld({0.0f, 0.2f});
    StepSeconds(engine, 0.05f);
    input.PushPointerMoveWorld({x, 0.2f});
    StepSeconds(engine, 0.15f);
    if (x == drops[2]) {
      shot("tutorial_drop");
    }
    input.PushPointerUpWorld({x, 0.2f});
    StepSeconds(engine, 0.05f);
  }
  StepSeconds(engine, 1.0f);
  while (tutorial->GetStep() < 9) {
    next();
  }
  StepSeconds(engine, 0.1f);
  shot("tutorial_blink");
  while (tutorial->GetStep() < 10) {
    next();
  }
  StepSeconds(engine, 0.5f);
  shot("tutorial_arrow");
  while (Layout::GetScreenRoot()->GetComponentInChildren<ScriptTutorial>() != nullptr) {
    next();
  }

  // A run in play, then the option window and its screens.
  TapAt(engine, {0.0f, 0.2f});
  StepSeconds(engine, 1.0f);
  WindowManager* windows = WindowManager::Instance;
  auto* option = windows->window_option->GetComponent<ScriptWindowOption>();
  Press(engine, Layout::Require<Button>(Layout::GetScreenRoot(), "button_option"));
  option->input_field_name->SetText("ソラのひと");
  option->OnName();
  StepSeconds(engine, 0.3f);
  shot("option");
  // The focus ring that Tab moves over the window's controls.
  for (int i = 0; i < 5; ++i) {
    engine.GetInput().PushKey(eKey::TYPE_TAB);
    StepSeconds(engine, 0.05f);
  }
  shot("option_focus");
  engine.GetInput().PushKey(eKey::TYPE_ESCAPE);
  StepSeconds(engine, 0.4f);
  Press(engine, Layout::Require<Button>(Layout::GetScreenRoot(), "button_option"));
  Press(engine, option->button_links);
  shot("option_links");
  Press(engine, option->button_links_close);
  Press(engine, option->button_transfer);
  shot("option_transfer");
  Press(engine, option->button_transfer_A);
  Press(engine, option->A_button_output);
  StepSeconds(engine, 0.3f);
  shot("option_transfer_a");
  Press(engine, option->A_button_close);
  Press(engine, option->button_transfer);
  Press(engine, option->button_transfer_B);
  option->B_input_field_output_id->SetText(DataManager::Instance->custom_id);
  option->SetEnableInput(); // as a typed change would
  Press(engine, option->B_button_input);
  shot("option_transfer_b");
  Press(engine, option->B_button_close);
  Press(engine, option->button_ranking_delete);
  {
    const Vec3 p = option->check_ranking_delete_ok->GetObject()->GetPosition();
    TapAt(engine, {p.x, p.y});
  }
  Press(engine, option->button_ranking_delete_ok);
  StepSeconds(engine, 0.3f);
  shot("option_ranking_delete");
  Press(engine, option->button_ranking_delete_close);

  // Help: the first page and the long ranking page.
  Press(engine, option->button_help);
  auto* help = windows->window_help->GetComponent<ScriptWindowHelp>();
  shot("help_0");
  Press(engine, help->button_list[5]);
  shot("help_5");
  Press(engine, help->button_list[1]);
  shot("help_1");
  Press(engine, help->button_close);

  // The online boards.
  Press(engine, option->button_ranking);
  StepSeconds(engine, 0.5f);
  shot("ranking_daily");
  auto* ranking = windows->window_ranking->GetComponent<ScriptWindowRanking>();
  Press(engine, ranking->button_all);
  StepSeconds(engine, 0.5f);
  shot("ranking_total");

  // What the open board costs a frame (forty rows shown, the other sixty hidden), beside the
  // same screen with the board closed.
  auto mean_ms = [&](int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      engine.StepFrame(1.0f / 60.0f);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
  };
  const double open_ms = mean_ms(300);
  Press(engine, ranking->button_close);
  Press(engine, option->button_play);
  const double closed_ms = mean_ms(300);
  std::printf("frame with the board open: %.2f ms, with it closed: %.2f ms (mean of 300)\n", open_ms, closed_ms);
  return ok ? 0 : 1;
}
