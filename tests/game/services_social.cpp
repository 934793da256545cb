// Sharing, the defeat screenshot, the links and the support mail, through a share sheet that
// records what it was handed.

#include "support/GameTestUtil.h"

#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/io/SystemServices.h"
#include "platform/io/UserFolders.h"
#include "platform/layout/Layout.h"
#include "platform/render/Texture2D.h"
#include "platform/tween/Tweens.h"
#include "services/ServiceConfig.h"
#include "services/SharePanel.h"
#include "services/SocialManager.h"

#include <cstring>
#include <filesystem>
#include <fstream>

// Rectangles in failure messages as numbers.
void PrintTo(const Rect& r, std::ostream* os)
{
  *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace {
using test_util::GameFixture;
using eTwitterType = SocialManager::eTwitterType;

// What one Share call was handed. Whether the file existed is noted during the call, because a
// test may delete or replace it afterwards.
struct Shared
{
  std::string text;
  std::string subject;
  std::string file_path;
  bool file_existed = false;
};

// The log belongs to the fixture and is held by reference, so records stay readable whatever
// becomes of the sheet. The vector must outlive the sheet.
class RecordingSheet : public ShareSheet
{
public:
  explicit RecordingSheet(std::vector<Shared>& log) : m_log(log) {}
  void Share(const std::string& text, const std::string& subject, const std::string& file_path) override
  {
    // The empty path is tested first, so a share of text alone is recorded with file_existed
    // false.
    m_log.push_back({text, subject, file_path, !file_path.empty() && std::filesystem::exists(file_path)});
  }
  // The sheet counts as open from its first record until the test clears the log, so clearing
  // shares also closes it.
  bool IsOpen() const override { return !m_log.empty(); }

private:
  std::vector<Shared>& m_log;
};

// Percent-decoding, to read an address back the way the mail program does.
std::string Decode(const std::string& s)
{
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // An escape needs two more characters after the percent sign; a cut-off one at the end is
    // copied as it stands. The two must be hex digits, or stoi throws.
    if (s[i] == '%' && i + 2 < s.size()) {
      // Each escape gives one byte, not one character: %E3%82%BD becomes three bytes that together
      // are the UTF-8 form of ソ.
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
      // Skips the two digits; the loop's own increment skips the percent sign.
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

class SocialTest : public GameFixture
{
protected:
  void SetUp() override
  {
    // Has to be set before the base SetUp, which makes the engine with these settings; otherwise
    // the shares would not reach the recording sheet.
    settings.share_sheet = [this] { return std::make_unique<RecordingSheet>(shares); };
    GameFixture::SetUp();
    social = SocialManager::Instance;
    ASSERT_NE(social, nullptr);
  }
  // The one path the screenshot is written to and attached from. A leftover file here is what the
  // old-picture test plants.
  std::string SharePath() const { return Paths::Data(SocialManager::FILE_NAME); }

  std::vector<Shared> shares;
  SocialManager* social = nullptr;
};

TEST_F(SocialTest, ShareTextsCarryTheFloorTheLinkAndTheHashtag)
{
  const std::string suffix = "\n\n" + social->GetLinks().hp_page + "\n#ソラノタマ";
  struct Case
  {
    eTwitterType type;
    int floor;
    std::string str;
    std::string expected;
  };
  // The string matters for the ranking type alone: there it replaces the floor text, so floor 40
  // appears nowhere, while the result type drops "ignored" and writes its floor.
  const Case cases[] = {
      {eTwitterType::TYPE_RESULT, 12, "", "12Fに到達！" + suffix},
      {eTwitterType::TYPE_PLAY, 3, "", "3Fに挑戦中！" + suffix},
      {eTwitterType::TYPE_RANKING, 40, "今日のランキング 2位！", "今日のランキング 2位！" + suffix},
      {eTwitterType::TYPE_RESULT, 5, "ignored", "5Fに到達！" + suffix},
  };
  for (const Case& c : cases) {
    // Leaves exactly one record to check per case and makes the sheet report itself closed before
    // the next share.
    shares.clear();
    DataManager::Instance->floor = c.floor;
    social->Twitter(c.type, c.str);
    StepSeconds(1.8f); // headless, the screenshot is rasterised a band of rows per frame
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].text, c.expected);
    EXPECT_EQ(shares[0].subject, "ソラノタマ");
    EXPECT_TRUE(shares[0].file_existed) << "a fresh screenshot is attached";
    EXPECT_EQ(shares[0].file_path, SharePath());
  }
}

TEST_F(SocialTest, ThePlayScreensShareButtonSharesTheFloorBeingPlayed)
{
  StartRun();
  DataManager::Instance->floor = 3;
  DisplayObject* button = Layout::RequireObject(Layout::GetScreenRoot(), "button_share");
  Tap(button->GetPosition().XY());
  StepSeconds(1.8f);
  ASSERT_EQ(shares.size(), 1u);
  // Only the beginning is compared, floor text and blank line, because the link and hashtag are
  // covered by the test above.
  EXPECT_TRUE(shares[0].text.starts_with("3Fに挑戦中！\n\n"));
}

TEST_F(SocialTest, AnOldScreenshotIsNeverAttached)
{
  // A file already at the path would satisfy a plain check for existence, so the share has to
  // delete it before waiting for the new one.
  std::ofstream(SharePath()) << "an old picture";
  // The engine's screenshot never comes: the sheet opens with the text alone after 2 s.
  social->SetScreenShotWriter([](const std::string&) {});
  social->Twitter(eTwitterType::TYPE_PLAY, "");
  // The screenshot is asked for after 0.1 s and then waited for up to 2 s. At 1.9 s the sheet must
  // still be closed; the 0.3 s below brings the total to 2.2 s, past the limit of 2.1 s.
  StepSeconds(0.1f + 1.8f);
  EXPECT_TRUE(shares.empty()) << "waits up to 2 s of real time for the file";
  EXPECT_FALSE(std::filesystem::exists(SharePath())) << "the old file goes first";
  StepSeconds(0.3f);
  ASSERT_EQ(shares.size(), 1u);
  // The empty path means the text went out without a picture.
  EXPECT_EQ(shares[0].file_path, "");

  // A writer that takes its time still gets the new picture attached, never the old one.
  shares.clear();
  std::ofstream(SharePath()) << "an old picture";
  social->SetScreenShotWriter([](const std::string& path) {
    // The new file appears about 1.1 s after the share, 0.1 s before the request and 1 s in this
    // writer, well within the 2 s wait.
    Tweens::DelayedCall(
        1.0f, [path] { std::ofstream(path) << "the new picture"; }, true);
  });
  social->Twitter(eTwitterType::TYPE_PLAY, "");
  StepSeconds(1.5f);
  ASSERT_EQ(shares.size(), 1u);
  ASSERT_TRUE(shares[0].file_existed);
  std::ifstream in(SharePath());
  std::string content;
  // Both files have the same path, so only the content can tell which picture was attached.
  std::getline(in, content);
  EXPECT_EQ(content, "the new picture");
}

TEST_F(SocialTest, TheShareWaitsOnTheRealClockEvenWhenTheGameClockStands)
{
  social->SetScreenShotWriter([](const std::string&) {});
  social->Twitter(eTwitterType::TYPE_PLAY, "");
  // The clock may be stopped only after this first delay. Stopped earlier, the delay would never
  // end and the wait for the file would not begin.
  StepSeconds(0.2f); // past the 0.1 s of game time
  Time::SetTimeScale(0.0f);
  // StepSeconds moves real time, so 2.1 s passes the 2 s limit although no game time goes by.
  StepSeconds(2.1f);
  Time::SetTimeScale(1.0f);
  EXPECT_EQ(shares.size(), 1u);
}

TEST_F(SocialTest, TheSupportMailForAPlayerWithoutANameDecodesToTheExactBody)
{
  // An empty name must still leave its line in the mail, which is why the expected body ends in
  // "Name: " and a line break.
  DataManager::Instance->player_name.clear();
  DataManager::Instance->custom_id = "AbCdEfGhJkMnPqRs";
  social->OpenMailer();
  const std::string url = SystemServices::GetLastOpenedURL();
  const std::string head = "mailto:" + social->GetLinks().support_mail + "?subject=";
  ASSERT_TRUE(url.starts_with(head)) << url;
  const size_t body_at = url.find("&body=");
  ASSERT_NE(body_at, std::string::npos);
  // The subject is whatever lies between the fixed head and "&body=", both still encoded.
  const std::string subject = url.substr(head.size(), body_at - head.size());
  // 6 is the length of "&body=".
  const std::string body = url.substr(body_at + 6);
  // Five kana of three UTF-8 bytes each give 15 escapes. The encoded form is compared as well as
  // the decoded one, since Decode would also accept text left unencoded.
  EXPECT_EQ(subject, "%E3%82%BD%E3%83%A9%E3%83%8E%E3%82%BF%E3%83%9E");
  EXPECT_EQ(Decode(subject), "ソラノタマ");
  // The percent sign is in the list because it starts the escapes. A bare "&" or line break in the
  // body would otherwise break the address apart.
  EXPECT_EQ(body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%"),
            std::string::npos)
      << "nothing outside the unreserved set is left unencoded";
  EXPECT_EQ(Decode(body), "\n\n---------以下、端末情報---------\nDevice: " + SystemServices::GetDeviceModel() +
                              "\nOS: " + SystemServices::GetOperatingSystem() + "\nID: AbCdEfGhJkMnPqRs\nName: \n");
}

TEST_F(SocialTest, ReviewOpensTheStoreAndRemembersItLinksOpenTheirPages)
{
  const SocialSettings& links = social->GetLinks();
  // The link methods share one signature, so a table of member pointers can run them all through
  // the same check. The empty braces in the loop pass an empty LinkDone.
  const std::pair<void (SocialManager::*)(SocialManager::LinkDone), std::string> cases[] = {
      {&SocialManager::PrivacyPolicy, links.privacy_policy},
      {&SocialManager::DeveloperPage, links.developer_page},
      {&SocialManager::HPPage, links.hp_page},
      {&SocialManager::TwitterFollow, links.twitter_follow},
      {&SocialManager::Note, links.note},
  };
  for (const auto& [open, url] : cases) {
    (social->*open)({});
    EXPECT_EQ(SystemServices::GetLastOpenedURL(), url);
  }
  // Still 0 after five other links, so opening a page alone does not count as a review.
  EXPECT_EQ(DataManager::Instance->GetReview(), 0);
  social->Review();
  EXPECT_EQ(SystemServices::GetLastOpenedURL(), links.android_store);
  EXPECT_EQ(DataManager::Instance->GetReview(), 1);
}

TEST_F(SocialTest, TheDefeatScreenshotIsTakenAfterTheSlowedWaitAndCoversItsRectangle)
{
  StartRun();
  EXPECT_EQ(social->GetTextureScreenShot(), nullptr);
  // Damage equal to all remaining hit points ends the run in one blow.
  GameManager::Instance->TakeDamage(DataManager::Instance->hp);
  ASSERT_FALSE(GameManager::Instance->IsGameType(test_util::eGameType::TYPE_PLAY)) << "the game over began";
  // 0.15 s of game time at the slow motion's 0.3 is half a second of real time.
  StepSeconds(0.4f);
  // At 0.4 s of real time only 0.4 × 0.3 = 0.12 s of game time has passed, short of the 0.15 s
  // wait.
  EXPECT_EQ(social->GetTextureScreenShot(), nullptr);
  EXPECT_TRUE(social->IsDefeatShotComing()) << "a window showing it waits";
  // Then it is rasterised a band of rows per frame: complete within three seconds more.
  StepSeconds(3.0f);
  EXPECT_FALSE(social->IsDefeatShotComing());
  const Texture2D* picture = social->GetTextureScreenShot();
  ASSERT_NE(picture, nullptr);
  const Rect r = social->GetScreenShotRect();
  // The rectangle is already cut to whole pixels, so the casts lose nothing.
  EXPECT_EQ(picture->GetWidth(), static_cast<int>(r.w));
  EXPECT_EQ(picture->GetHeight(), static_cast<int>(r.h));
}

TEST_F(SocialTest, TheFirstDefeatFillsThePictureMadeAheadAndMakesNoTexture)
{
  StartRun();
  Texture2D* spare = social->GetSpareScreenShot();
  ASSERT_NE(spare, nullptr) << "made in the first frame";
  // Kept to show later that the picture was filled in place and no second texture was made.
  const uint32_t texture = spare->GetSprite().texture;
  ASSERT_NE(texture, 0u);
  GameManager::Instance->TakeDamage(DataManager::Instance->hp);
  // The same 0.4 s and 3 s as in the test above, in one go: the slowed wait, then the bands.
  StepSeconds(3.4f);
  Texture2D* picture = social->GetTextureScreenShot();
  // Comparing the pointers shows that the picture made ahead is itself handed over, not copied.
  ASSERT_EQ(picture, spare) << "the defeat's block has the size the first frame had";
  EXPECT_EQ(picture->GetSprite().texture, texture);
  // Once handed over it is no longer the spare, so the two getters never name the same picture
  // here.
  EXPECT_EQ(social->GetSpareScreenShot(), nullptr);
  // The capture's pixels, not the blank ones: the block is opaque.
  EXPECT_EQ(picture->GetPixel(picture->GetWidth() / 2, picture->GetHeight() / 2) & 0xFFu, 0xFFu);
}

// The rectangle of the layout's rect_screen_shot in pixels from the bottom-left: the whole
// width, from 150 layout units above the bottom to 110 below the top (banner room and top bar).
class ScreenShotRectTest : public GameFixture, public ::testing::WithParamInterface<std::tuple<int, int, Rect>>
{
protected:
  // Does not call the base SetUp, because each case needs an engine with its own window size.
  void SetUp() override
  {
    const auto& [w, h, expected] = GetParam();
    Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
    engine = test_util::MakeHeadlessEngine("screen_shot_rect", w, h);
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(Application::BuildScene(*engine));
    Step(2);
  }
};

TEST_P(ScreenShotRectTest, RectangleThroughTheCameraTruncated)
{
  const Rect expected = std::get<2>(GetParam());
  const Rect r = SocialManager::Instance->GetScreenShotRect();
  // Exact comparison of floating-point values works because the rectangle holds whole pixels.
  EXPECT_EQ(r.x, expected.x);
  EXPECT_EQ(r.y, expected.y);
  EXPECT_EQ(r.w, expected.w);
  // The height is the difference of the edges after they are cut. In the 450 × 1000 window that is
  // 954 - 62 = 892; cutting the uncut difference, 954.17 - 62.5 = 891.67, would give 891.
  EXPECT_EQ(r.h, expected.h);
}

// 540 × 960 shows the layout at half size (75 px banner room, 55 px top bar). 450 × 1000 is
// narrower than 9:16 and scales to the width (1080 units over 450 px): the room is 62.5 px, cut
// to 62, and the top 954.17 cut to 954.
INSTANTIATE_TEST_SUITE_P(TwoWindows, ScreenShotRectTest,
                         ::testing::Values(std::make_tuple(540, 960, Rect{0, 75, 540, 830}),
                                           std::make_tuple(450, 1000, Rect{0, 62, 450, 892})));

TEST_F(SocialTest, ACaptureSpreadOverFramesIsTheFrameItBeganInPixelForPixel)
{
  StartRun();
  StepSeconds(1.0f); // balls, effects and labels on the screen
  CapturedImage whole;
  // The reference picture is read in one go. No frame may be stepped between this and
  // BeginCapture, or the two would show different moments.
  ASSERT_TRUE(engine->Capture(whole));
  CapturedImage spread;
  ASSERT_TRUE(engine->BeginCapture(spread, 0, whole.height));
  int frames = 0;
  // Small bands of uneven heights: band edges fall inside quads, masks and labels.
  while (!engine->StepCapture(spread, 20011)) {
    ASSERT_TRUE(engine->IsCapturing());
    Step(1); // the game moves on meanwhile; the capture keeps the frame it began in
    ++frames;
  }
  // Guards the test itself: a capture that finished in a few steps would match without showing
  // anything about spreading.
  EXPECT_GT(frames, 20) << "a band per frame";
  ASSERT_EQ(spread.width, whole.width);
  // Equal sizes are required, not just expected, because the loop below indexes both buffers by
  // the size of the first.
  ASSERT_EQ(spread.height, whole.height);
  int differing = 0;
  for (size_t i = 0; i < whole.rgba.size(); i += 4) {
    // Four bytes make a pixel. Counting the differing ones tells in the failure message how far
    // the pictures are apart.
    differing += std::memcmp(&whole.rgba[i], &spread.rgba[i], 4) != 0 ? 1 : 0;
  }
  EXPECT_EQ(differing, 0) << "of " << whole.rgba.size() / 4 << " pixels";
  // False also means "not finished yet", so a caller has to stop at the first true instead of
  // asking again.
  EXPECT_FALSE(engine->StepCapture(spread, 20011)) << "nothing more to read once complete";
}

TEST(ScreenBlockTest, TheBlockIsCountedFromTheBottomLeftAndClippedToTheScreen)
{
  // A 3 × 4 screen whose pixel (x, row from the top) holds red = x, green = row.
  CapturedImage screen;
  screen.width = 3;
  screen.height = 4;
  for (int row = 0; row < 4; ++row) {
    for (int x = 0; x < 3; ++x) {
      // Pixels are appended row by row from the top, four bytes each in the order red, green,
      // blue, alpha.
      screen.rgba.insert(screen.rgba.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(row), 0, 255});
    }
  }
  // The bottom-left 2 × 2 block is rows 2 and 3 from the top.
  auto block = Texture2D::FromScreenBlock(screen, 0, 0, 2, 2);
  ASSERT_NE(block, nullptr);
  // GetPixel counts from the block's top-left and packs red into the highest byte. Pixel (0, 0) is
  // x 0 in screen row 2, hence 0x000200FF; (1, 1) is x 1 in row 3, hence 0x010300FF.
  EXPECT_EQ(block->GetPixel(0, 0), 0x000200FFu);
  EXPECT_EQ(block->GetPixel(1, 1), 0x010300FFu);
  // Reaching past the top-right corner keeps what lies on the screen.
  auto clipped = Texture2D::FromScreenBlock(screen, 2, 3, 5, 5);
  ASSERT_NE(clipped, nullptr);
  // From x 2 and 3 rows up, a 3 × 4 screen has one column and one row left of the 5 × 5 asked for.
  // That pixel lies in the top row, so its green is 0.
  EXPECT_EQ(clipped->GetWidth(), 1);
  EXPECT_EQ(clipped->GetHeight(), 1);
  EXPECT_EQ(clipped->GetPixel(0, 0), 0x020000FFu);
  // x 3 is the first column beyond a width of 3; nothing remains after clipping, and the result is
  // null instead of an empty picture.
  EXPECT_EQ(Texture2D::FromScreenBlock(screen, 3, 0, 2, 2), nullptr);
}

TEST_F(SocialTest, ARefilledPictureTakesTheNewBlockAndKeepsItsTexture)
{
  // Two 3 × 4 screens whose pixel (x, row from the top) holds red = x, green = row, blue = screen.
  CapturedImage screens[2];
  // Blue is the only value that differs between the screens, so it shows which one a pixel came
  // from.
  for (int n = 0; n < 2; ++n) {
    screens[n].width = 3;
    screens[n].height = 4;
    for (int row = 0; row < 4; ++row) {
      for (int x = 0; x < 3; ++x) {
        screens[n].rgba.insert(screens[n].rgba.end(),
                               {static_cast<uint8_t>(x), static_cast<uint8_t>(row), static_cast<uint8_t>(n), 255});
      }
    }
  }
  // Two columns from x 1 and the lower three rows, which are rows 1 to 3 from the top.
  auto picture = Texture2D::FromScreenBlock(screens[0], 1, 0, 2, 3);
  ASSERT_NE(picture, nullptr);
  const uint32_t texture = picture->GetSprite().texture;
  ASSERT_NE(texture, 0u);
  ASSERT_TRUE(picture->Refill(screens[1], 1, 0, 2, 3));
  EXPECT_EQ(picture->GetPixel(0, 0), 0x010101FFu) << "the second screen's block, from its top row";
  // The block's last pixel: x 2, row 3, second screen. With the first pixel it shows that both
  // corners were rewritten.
  EXPECT_EQ(picture->GetPixel(1, 2), 0x020301FFu);
  EXPECT_EQ(picture->GetSprite().texture, texture) << "the texture is updated, not made again";
  // A block of another size is refused and leaves the picture as it was.
  EXPECT_FALSE(picture->Refill(screens[0], 0, 0, 3, 3));
  // The size asked for is right, but x 5 lies outside the screen, so there is no block to take.
  EXPECT_FALSE(picture->Refill(screens[0], 5, 0, 2, 3));
  EXPECT_EQ(picture->GetPixel(0, 0), 0x010101FFu);
}

TEST_F(SocialTest, TheDesktopSharePanelCopiesSavesAndOpensTheWebShare)
{
  // A temporary home keeps the saved pictures out of the real user's folders and makes the
  // expected path known.
  const std::string home = test_util::MakeTempDir("share_home");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  std::filesystem::create_directories(home + "/config");
  // The folder has an unusual name on purpose: a save under Bilder proves that this file was read
  // and $HOME filled in.
  std::ofstream(home + "/config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";

  // The panel shows and saves this file, so it has to be a real picture of the screen.
  ASSERT_TRUE(engine->CaptureToFile(SharePath()));
  SharePanel panel("https://share.example/post?text=");
  panel.Share("3Fに挑戦中！\n\n#ソラノタマ", "ソラノタマ", SharePath());
  Step(1);
  ASSERT_TRUE(panel.IsOpen());
  ASSERT_NE(panel.GetPicture(), nullptr);

  panel.OnCopy();
  EXPECT_EQ(SystemServices::GetClipboardText(), "3Fに挑戦中！\n\n#ソラノタマ");
  panel.OnSave();
  ASSERT_FALSE(panel.GetSavedPath().empty());
  EXPECT_TRUE(panel.GetSavedPath().starts_with(home + "/Bilder/soranotama_"));
  // Loading the copy and comparing its width with the screen shows that a whole picture was saved,
  // not just a file with the right name.
  auto saved = Texture2D::LoadPng(panel.GetSavedPath());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetWidth(), engine->GetScreenWidth());
  panel.OnSave();
  EXPECT_TRUE(std::filesystem::exists(panel.GetSavedPath())) << "a second save never overwrites the first";

  panel.OnWeb();
  // The text follows the prefix in encoded form: line breaks become %0A and the hash %23. The "3F"
  // at the start is the floor itself, since digits and letters stay as they are.
  EXPECT_EQ(SystemServices::GetLastOpenedURL(),
            "https://share.example/post?text=3F%E3%81%AB%E6%8C%91%E6%88%A6%E4%B8%AD%EF%BC%81%0A%0A%23%E3%82%BD%E3%83%A9"
            "%E3%83%8E%E3%82%BF%E3%83%9E");
  EXPECT_EQ(panel.GetStatus(), SharePanel::TEXT_WEB_OPENING) << "nothing is claimed before the browser answers";
  // The opener's answer reaches the status a frame later, so each check of the outcome needs this
  // step.
  Step(1);
  EXPECT_EQ(panel.GetStatus(), SharePanel::TEXT_WEB_OPENED);
  // A system whose opener finds no browser (xdg-open exits 3): the panel says so.
  SystemServices::SetOpenOverride([](const std::string&) { return false; });
  panel.OnWeb();
  Step(1);
  // The override is shared by all of SystemServices, so it is taken off before the checks and
  // cannot affect later opens.
  SystemServices::SetOpenOverride({});
  EXPECT_EQ(panel.GetStatus(), SharePanel::TEXT_WEB_FAILED);
  panel.OnClose();
  EXPECT_FALSE(panel.IsOpen());
}

TEST(UserFoldersTest, PicturesFolderFromTheUserDirsFile)
{
  // The cases cover $HOME filled in, a commented-out line passed over in favour of an indented
  // real one, a relative path refused, and a file without the entry. The last two give an empty
  // string.
  const std::pair<std::string, std::string> cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/a/Bilder"},
      {"# XDG_PICTURES_DIR=\"$HOME/old\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n  XDG_PICTURES_DIR=\"/data/pics\"\n",
       "/data/pics"},
      {"XDG_PICTURES_DIR=\"relative/pics\"\n", ""},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(UserFolders::ParsePicturesDir(text, "/home/a"), expected) << text;
  }
}

TEST(ServiceConfigTest, LinksMustBeWebAddressesAndTheMailAPlainAddress)
{
  // Default values to compare with: a refused setting must leave the field as it was.
  const SocialSettings before;
  AdSettings ads;
  SocialSettings links;
  std::string error;
  EXPECT_TRUE(ServiceConfig::Parse(R"({"links": {"hp_page": "https://game.example/"}})", ads, links, error)) << error;
  EXPECT_EQ(links.hp_page, "https://game.example/");
  // A file address is well formed but not a web page, so it is refused by its scheme.
  EXPECT_FALSE(ServiceConfig::Parse(R"({"links": {"note": "file:///etc/passwd"}})", ads, links, error));
  EXPECT_EQ(links.note, before.note);
  // In a mailto address everything after "?" is read as header fields, so this value would add a
  // second recipient.
  EXPECT_FALSE(ServiceConfig::Parse(R"({"links": {"support_mail": "a@b.example?cc=c@d.example"}})", ads, links, error));
  EXPECT_EQ(links.support_mail, before.support_mail);
  // Valid JSON with a number where an ad id in text form is expected; the next line is not valid
  // JSON at all.
  EXPECT_FALSE(ServiceConfig::Parse(R"({"ads": {"android_reward": 7}})", ads, links, error));
  EXPECT_FALSE(ServiceConfig::Parse("{", ads, links, error));
  // No engine is made in this test, so the asset folder has to be set by hand before the shipped
  // file can be found.
  Paths::SetAssetDir(test_util::AssetDir());
  ASSERT_TRUE(std::filesystem::exists(Paths::Asset(ServiceConfig::FILE)));
  EXPECT_TRUE(ServiceConfig::Load(ServiceConfig::FILE, ads, links)) << "the shipped settings are valid";
}
} // namespace
