// The option window's transfer screens and ranking deletion and the online ranking window,
// through the player's pointer, against the real sorano-server on a free loopback port.

#include "OnlineTestUtil.h"
#include "ServerSuite.h"
#include "TestServer.h"
#include "platform/io/SystemServices.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "windows/ScriptRankingDetail.h"
#include "windows/ScriptWindowOption.h"
#include "windows/ScriptWindowRanking.h"
#include "windows/WindowManager.h"

#include <functional>

using namespace online_test;
using eMainField = SaveManager::eMainField;

namespace {
// Drives the option, transfer and ranking windows by pointer and key events, then checks the
// labels, the save data and the requests sent. A test starts a device, opens a window from the
// screen's option button and steps frames until the answer to a request shows in the window's own
// state. Other players' entries are posted through separate clients on the same server. Window
// pointers belong to the running scene, so the tests fetch them again after a device has been quit
// and started, and one device is quit before the next one starts.
class MenuServer : public ServerSuite
{
protected:
  /// Starts the device as a player who has seen the first-run tutorial.
  static void StartPlayer(Device& device)
  {
    // The tutorial flag can be read only once the device runs, so a device without it starts
    // twice: once to store the flag, and again to come up with the flag already set. A device that
    // has it starts once.
    device.Start();
    if (device.Data().tutorial != 1) {
      device.Data().SetTutorial(1);
      device.Quit();
      device.Start();
    }
  }
  static void Tap(Device& device, const DisplayObject* object)
  {
    // The events carry only a point, not the object, so the object must already be at its final
    // place and reachable there. Both are queued before a frame runs, and the two frames let the
    // press and its effects be handled.
    const Vec3 p = object->GetPosition();
    Input& input = device.engine->GetInput();
    input.PushPointerDownWorld({p.x, p.y});
    input.PushPointerUpWorld({p.x, p.y});
    test_util::StepFrames(*device.engine, 2);
  }
  static void Press(Device& device, const Button* button) { Tap(device, button->GetObject()); }
  /// Steps (with real time passing for the server's answers) until `done`, at most 10 s.
  static bool WaitFor(Device& device, const std::function<bool()>& done)
  {
    // The server answers in real time while frames step much faster, hence a clock limit rather
    // than a frame count. `done` runs many times and must have no side effects.
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < limit) {
      test_util::StepFrames(*device.engine, 1);
      std::this_thread::sleep_for(1ms);
    }
    // Asked once more after the loop, so a condition met by the very last frame still counts as
    // success.
    return done();
  }
  static void Type(Device& device, InputField* field, const std::string& text)
  {
    // The tap gives the field the focus, which the keys below depend on: the loop ends only when
    // the backspaces have emptied the text.
    Tap(device, field->GetObject());
    Input& input = device.engine->GetInput();
    while (!field->GetText().empty()) {
      input.PushKey(eKey::TYPE_BACKSPACE);
      test_util::StepFrames(*device.engine, 1);
    }
    input.PushText(text);
    test_util::StepFrames(*device.engine, 1);
    // Enter ends the entry, so the window sees the finished text before the caller presses a
    // button.
    input.PushKey(eKey::TYPE_ENTER);
    test_util::StepFrames(*device.engine, 2);
  }
  static ScriptWindowOption* Option()
  {
    return WindowManager::Instance->window_option->GetComponent<ScriptWindowOption>();
  }
  static ScriptWindowRanking* Ranking()
  {
    return WindowManager::Instance->window_ranking->GetComponent<ScriptWindowRanking>();
  }
  /// Starts `device` once to make its account, then again with the server gone (nothing answers
  /// on port 1), and opens the option window.
  static void StartWithTheServerGone(Device& device)
  {
    StartPlayer(device);
    device.Quit();
    // The settings change between Quit and Start, so the second start is the one that takes the
    // dead address, while the account from the first start is already saved.
    device.settings = OnlineAt("http://127.0.0.1:1", 1.0);
    device.Start();
    OpenOption(device);
  }
  static void OpenOption(Device& device)
  {
    Press(device, Layout::Require<Button>(Layout::GetScreenRoot(), "button_option"));
    // A fatal assertion in a helper leaves only the helper. The test itself runs on, with the
    // failure recorded.
    ASSERT_TRUE(Option()->IsShown());
  }
  /// From the option window through the transfer menu to screen A or B, once it has slid in.
  static void OpenTransferScreen(Device& device, const Button* screen_button)
  {
    // Needs the option window open. Each step waits 20 frames because a tap aims at the button's
    // current position, which is still moving during the slide.
    Press(device, Option()->button_transfer);
    test_util::StepFrames(*device.engine, 20);
    Press(device, screen_button);
    test_util::StepFrames(*device.engine, 20);
  }
  static void PostAs(const std::string& custom_id, const std::string& board, int floor)
  {
    // The same `custom_id` is the same player in each call, so one player can have entries on
    // several boards.
    OtherPlayer other(server->url, custom_id);
    EXPECT_TRUE(other.Run([&](auto ok, auto fail) { other.client->PostStat(board, floor, ok, fail); }));
  }
};
} // namespace

TEST_F(MenuServer, TheThreeBoardsWithSharedPlacesTheOwnRowAndTheirShareTexts)
{
  // Set before the device starts, since the day picks the board names: today is Ranking_20270301
  // and yesterday is Ranking_20270228, across a month's end.
  SystemServices::SetDateOverride(20270301);
  PostAs("brdsA22222222222", "Ranking_0", 30);
  PostAs("brdsB22222222222", "Ranking_0", 25);
  PostAs("brdsC22222222222", "Ranking_0", 12);
  PostAs("brdsA22222222222", "Ranking_20270301", 9);
  PostAs("brdsB22222222222", "Ranking_20270228", 4);
  Device device("boards", Online());
  StartPlayer(device);
  device.Save().SetTotal(1, 25);
  device.Save().SetDaily(1, 9);
  // The floors above were written to the save only. Loading the profile brings them into the
  // running data, from which the window posts them.
  device.Data().LoadProfile();
  device.Data().SetPlayerName("てすと");

  OpenOption(device);
  Press(device, Option()->button_ranking);
  ScriptWindowRanking* ranking = Ranking();
  ASSERT_TRUE(ranking->IsShown());
  EXPECT_FALSE(Option()->GetObject()->IsActiveSelf()) << "the option window steps aside";
  EXPECT_EQ(ranking->text_ranking->GetText(), "ランキング：2027／03／01");
  // Checked before any waiting: the press has stepped just two frames, so the window is still in
  // its loading state.
  EXPECT_TRUE(ranking->image_loading->GetObject()->IsActiveSelf());
  EXPECT_FALSE(ranking->button_all->interactable) << "locked while loading";
  ASSERT_TRUE(WaitFor(device, [&] { return !ranking->IsLoading(); }));

  // Today's board: the device's 9 was posted and shares the first place with the earlier 9.
  struct Row
  {
    int rank;
    int floor;
    bool self;
  };
  // Checks the rows in order from the top. Places 1 to 3 show a medal, and the frame is opaque for
  // the player's own row and faint for the others.
  auto check_rows = [&](std::initializer_list<Row> rows) {
    int i = 0;
    for (const Row& r : rows) {
      SCOPED_TRACE(i);
      ScriptRankingDetail* row = ranking->ranking_detail_list[i++];
      ASSERT_TRUE(row->GetObject()->IsActiveSelf());
      EXPECT_EQ(row->text_rank->GetText(), std::to_string(r.rank) + "<size=15>位</size>");
      EXPECT_EQ(row->text_floor->GetText(), std::to_string(r.floor));
      EXPECT_EQ(row->image_rank->GetObject()->IsActiveSelf(), r.rank <= 3);
      EXPECT_EQ(row->image_frame->color.a, r.self ? 1.0f : 0.2f);
    }
    // `i` now equals the number of expected rows, so this is the first row past the end. It must
    // be hidden, which also catches rows left over from a longer board shown before.
    EXPECT_FALSE(ranking->ranking_detail_list[i]->GetObject()->IsActiveSelf());
  };
  check_rows({{1, 9, false}, {1, 9, true}});
  EXPECT_EQ(ranking->ranking_detail_list[0]->image_rank->sprite.path, "Image/rank1");
  ScriptRankingDetail* self = ranking->script_ranking_detail_self;
  ASSERT_TRUE(self->GetObject()->IsActiveSelf());
  EXPECT_EQ(self->text_name->GetText(), "てすと");
  EXPECT_EQ(self->text_floor->GetText(), "9");
  EXPECT_EQ(ranking->GetShareText(), "デイリーランキング 第1位！");

  // The all-time board: the local best 25 goes up and shares the second place.
  Press(device, ranking->button_all);
  ASSERT_TRUE(WaitFor(device, [&] { return !ranking->IsLoading(); }));
  EXPECT_EQ(ranking->text_ranking->GetText(), "総合ランキング");
  // Floors 30, 25, 25, 12 give places 1, 2, 2, 4: the place after a tie counts everyone ahead, so
  // there is no third. The own row comes after the equal one.
  check_rows({{1, 30, false}, {2, 25, false}, {2, 25, true}, {4, 12, false}});
  EXPECT_EQ(ranking->ranking_detail_list[2]->image_rank->sprite.path, "Image/rank2")
      << "a shared place, a shared medal";
  EXPECT_EQ(ranking->GetShareText(), "総合ランキング 第2位！");
  // Key 0 holds the floor last posted to the all-time board; the daily boards use their date as
  // key.
  EXPECT_EQ(device.Save().GetServerFloor(0), 25);

  // Yesterday's board, where the device never posted: no own row, no place in the share text.
  Press(device, ranking->button_yesterday);
  ASSERT_TRUE(WaitFor(device, [&] { return !ranking->IsLoading(); }));
  EXPECT_EQ(ranking->text_ranking->GetText(), "ランキング：2027／02／28");
  // Only the entry of 4 was posted for that day. The title pads the month and day with zeros, the
  // share text does not.
  check_rows({{1, 4, false}});
  EXPECT_FALSE(self->GetObject()->IsActiveSelf());
  EXPECT_EQ(ranking->GetShareText(), "2/28のランキング！");

  // The board already shown: nothing is fetched again.
  Sent().Take();
  // The request log was emptied just before, so whatever it holds after settling could come only
  // from this press.
  Press(device, ranking->button_yesterday);
  device.Settle();
  EXPECT_TRUE(Sent().Take().empty());

  Press(device, ranking->button_close);
  EXPECT_FALSE(ranking->IsShown());
  EXPECT_TRUE(Option()->IsShown()) << "the option window comes back";
  device.Quit();
}

TEST_F(MenuServer, ABoardThatCannotBeHadShowsANoteAndFreesTheButtons)
{
  Device device("board_fails", Online());
  StartWithTheServerGone(device); // the fetch fails
  Press(device, Option()->button_ranking);
  ScriptWindowRanking* ranking = Ranking();
  ASSERT_TRUE(WaitFor(device, [&] { return !ranking->IsLoading(); }));
  EXPECT_TRUE(ranking->text_ranking_note->GetObject()->IsActiveSelf());
  EXPECT_EQ(ranking->text_ranking_note->GetText(), ScriptWindowRanking::TEXT_NOT_LOADED);
  // A failed fetch has to end the loading state too, or the window would stay locked with its
  // buttons disabled.
  EXPECT_FALSE(ranking->image_loading->GetObject()->IsActiveSelf());
  EXPECT_TRUE(ranking->button_all->interactable);
  // The window opens on the daily board, so its text is used, without a place because no board
  // arrived.
  EXPECT_EQ(ranking->GetShareText(), "デイリーランキング！");
  device.Quit();
}

TEST_F(MenuServer, RankingDeletionRemovesThePlayersEntriesAndForgetsThePostedFloors)
{
  SystemServices::SetDateOverride(20270310);
  PostAs("dxtA222222222222", "Ranking_0", 40);
  Device device("deletion", Online());
  StartPlayer(device);
  device.Save().SetTotal(1, 33);
  device.Data().LoadProfile();
  int fetched = 0;
  device.Server().SaveHighScore(eRankingType::TYPE_TOTAL, 33, [&] { ++fetched; });
  // This 33 goes straight to the daily board and is not written to the local daily list. That is
  // why the daily board has nothing to post again after the deletion.
  device.Server().SaveHighScore(eRankingType::TYPE_DAILY, 33, [&] { ++fetched; });
  device.Settle();
  // Both callbacks must have run before the deletion, otherwise an entry could arrive after it and
  // there would be nothing proven.
  ASSERT_EQ(fetched, 2);
  ASSERT_EQ(device.Save().GetServerFloor(0), 33);

  OpenOption(device);
  ScriptWindowOption* option = Option();
  Press(device, option->button_ranking_delete);
  test_util::StepFrames(*device.engine, 20);
  // The confirm toggle has to be on before the delete button can be pressed.
  Tap(device, option->check_ranking_delete_ok->GetObject());
  ASSERT_TRUE(option->button_ranking_delete_ok->interactable);
  Press(device, option->button_ranking_delete_ok);
  ASSERT_TRUE(
      WaitFor(device, [&] { return option->text_ranking_delete->GetText() == ScriptWindowOption::TEXT_DELETE_DONE; }));

  // Gone from every board on the server; the posted floors are forgotten, the local lists stay.
  const std::string master_id = device.Data().master_id;
  // Reads the boards as a different player, so the check sees what the server holds and not what
  // the device remembers.
  OtherPlayer other(server->url, "dxtA222222222222");
  for (const char* board : {"Ranking_0", "Ranking_20270310"}) {
    std::vector<BackendBoardEntry> entries;
    ASSERT_TRUE(other.Run([&](auto ok, auto fail) {
      other.client->GetBoard(
          board, 0, 100,
          [&, ok](const std::vector<BackendBoardEntry>& e) {
            entries = e;
            ok();
          },
          fail);
    }));
    for (const BackendBoardEntry& e : entries) {
      EXPECT_NE(e.player_id, master_id) << board;
    }
  }
  EXPECT_EQ(device.Save().GetServerFloor(0), 0);
  EXPECT_EQ(device.Save().GetServerFloor(20270310), 0);
  EXPECT_EQ(device.Data().GetRankingFloor(eRankingType::TYPE_TOTAL, 0), 33);

  // The next look at the boards posts the best again.
  Press(device, option->button_ranking_delete_close);
  test_util::StepFrames(*device.engine, 20);
  Press(device, option->button_ranking);
  ASSERT_TRUE(WaitFor(device, [&] { return !Ranking()->IsLoading(); }));
  EXPECT_EQ(device.Save().GetServerFloor(20270310), 0) << "today's local best is 0: nothing to post";
  Press(device, Ranking()->button_all);
  ASSERT_TRUE(WaitFor(device, [&] { return !Ranking()->IsLoading(); }));
  // The deletion reset the posted floor to 0, so the local best of 33 counts as unposted and goes
  // up again.
  EXPECT_EQ(device.Save().GetServerFloor(0), 33);
  device.Quit();
}

TEST_F(MenuServer, ATransferThroughTheWindowsRefusesTheOwnIdBadDataAndASecondOneTheSameDay)
{
  SystemServices::SetDateOverride(20270320);
  Device old_device("transfer_old", Online());
  StartPlayer(old_device);
  old_device.Data().SetPlayerName("ふるい");
  const std::string old_id = old_device.Data().custom_id;

  // Screen A: issue, then the ID to the clipboard.
  OpenOption(old_device);
  ScriptWindowOption* option = Option();
  OpenTransferScreen(old_device, option->button_transfer_A);
  EXPECT_EQ(option->A_text_output_id->GetText(), old_id);
  EXPECT_TRUE(option->A_text_output_psw->GetText().empty());
  EXPECT_FALSE(option->A_button_copy_psw->interactable);
  Press(old_device, option->A_button_output);
  ASSERT_TRUE(WaitFor(old_device, [&] { return !option->A_text_output_psw->GetText().empty(); }));
  const std::string psw = option->A_text_output_psw->GetText();
  EXPECT_TRUE(ServerManager::IsAlphabetText(psw, 8)) << psw;
  EXPECT_FALSE(option->A_button_output->interactable) << "one password a day";
  Press(old_device, option->A_button_copy_id);
  EXPECT_EQ(SystemServices::GetClipboardText(), old_id);
  // The copied ID stays in the clipboard after the quit, and the new device pastes it further
  // down.
  old_device.Quit();

  Device new_device("transfer_new", Online());
  StartPlayer(new_device);
  const std::string own_id = new_device.Data().custom_id;
  OpenOption(new_device);
  option = Option();
  OpenTransferScreen(new_device, option->button_transfer_B);
  EXPECT_FALSE(option->B_button_input->interactable) << "nothing entered yet";

  // This device's own ID: refused before any request.
  Type(new_device, option->B_input_field_output_id, own_id);
  Type(new_device, option->B_input_field_output_psw, psw);
  Sent().Take();
  Press(new_device, option->B_button_input);
  EXPECT_EQ(option->B_text_error->GetText(), ScriptWindowOption::TEXT_SAME_DEVICE);
  EXPECT_TRUE(Sent().Take().empty());
  EXPECT_FALSE(option->B_button_input->interactable) << "until a field changes";

  // The pasted ID with a wrong password: invalid data, and the device signs back in as itself.
  Press(new_device, option->B_button_paste_id);
  EXPECT_EQ(option->B_input_field_output_id->GetText(), old_id);
  Type(new_device, option->B_input_field_output_psw, "22222222");
  Press(new_device, option->B_button_input);
  // Waiting for any text works only because changing the fields clears the earlier same-device
  // message; otherwise the wait would end at once on the old text.
  ASSERT_TRUE(WaitFor(new_device, [&] { return !option->B_text_error->GetText().empty(); }));
  EXPECT_EQ(option->B_text_error->GetText(), ScriptWindowOption::TEXT_INVALID);
  new_device.Settle();
  EXPECT_FALSE(new_device.IsQuitRequested());

  // The right password: applied, and the game quits.
  Type(new_device, option->B_input_field_output_psw, psw);
  Press(new_device, option->B_button_input);
  // The window only requests the quit. The test carries it out itself with the call below.
  ASSERT_TRUE(WaitFor(new_device, [&] { return new_device.IsQuitRequested(); }));
  new_device.Quit();

  // The next start holds the old profile; a second transfer the same day is refused.
  StartPlayer(new_device);
  EXPECT_EQ(new_device.Data().custom_id, old_id);
  EXPECT_EQ(new_device.Data().player_name, "ふるい");
  OpenOption(new_device);
  option = Option();
  OpenTransferScreen(new_device, option->button_transfer_B);
  // After the transfer the device carries `old_id`, so `own_id` is now a foreign ID and passes the
  // same-device check. The day limit is what refuses it, without waiting for an answer.
  Type(new_device, option->B_input_field_output_id, own_id);
  Type(new_device, option->B_input_field_output_psw, psw);
  Press(new_device, option->B_button_input);
  EXPECT_EQ(option->B_text_error->GetText(), ScriptWindowOption::TEXT_WAIT_DAYS);
  new_device.Quit();
}

// A server that cannot be reached as a transfer is applied: the network is needed, the data is
// not called invalid, and the game goes on (no sign-in again that would fail the same way).
TEST_F(MenuServer, ATransferAppliedWhileTheServerIsUnreachableSaysTheNetworkIsNeeded)
{
  Device device("transfer_unreachable", Online());
  StartWithTheServerGone(device);
  ScriptWindowOption* option = Option();
  OpenTransferScreen(device, option->button_transfer_B);
  // Made-up values in the usual form, 16 characters for the ID and 8 for the password, so the
  // button unlocks and the attempt gets as far as the network.
  Type(device, option->B_input_field_output_id, "QrStUvWxYzAbCdEf");
  Type(device, option->B_input_field_output_psw, "AbCdEfGh");
  Press(device, option->B_button_input);
  ASSERT_TRUE(WaitFor(device, [&] { return !option->B_text_error->GetText().empty(); }));
  EXPECT_EQ(option->B_text_error->GetText(), ScriptWindowOption::TEXT_TRANSFER_OFFLINE);
  EXPECT_TRUE(option->B_button_input->interactable) << "the player may try again";
  device.Settle();
  EXPECT_FALSE(device.IsQuitRequested());
  device.Quit();
}

TEST_F(MenuServer, AFailedIssueShowsNoPasswordAndLetsThePlayerTryAgain)
{
  Device device("issue_fails", Online());
  StartWithTheServerGone(device);
  ScriptWindowOption* option = Option();
  OpenTransferScreen(device, option->button_transfer_A);
  Press(device, option->A_button_output);
  ASSERT_TRUE(WaitFor(device, [&] { return !option->A_text_error->GetText().empty(); }));
  EXPECT_EQ(option->A_text_error->GetText(), ScriptWindowOption::TEXT_NETWORK_FAILED);
  EXPECT_TRUE(option->A_text_output_psw->GetText().empty());
  EXPECT_TRUE(device.Server().GetTransferPsw().empty()) << "a password the backend never had is not kept";
  EXPECT_TRUE(option->A_button_output->interactable) << "the player may try again";
  // The password could linger in three places: the label, the server manager and the save. All
  // three must be empty after a failed issue.
  EXPECT_TRUE(device.Save().GetString(eMainField::TRANSFER_PSW).empty());
  device.Quit();
}
