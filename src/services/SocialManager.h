#pragma once
// The single owner of everything that leaves the game towards other programs: the defeat
// screenshot the result window shows, sharing a text with a fresh screenshot, the store page for
// a review, the maker's web pages and a prepared support mail.
//
// Shares go through a ShareSheet: the system's share sheet on a phone, our own share panel on
// the desktop. Addresses open through SystemServices::OpenURL (xdg-open on Linux).

#include "game/RunShare.h"
#include "platform/core/Types.h"
#include "platform/render/CapturedImage.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Manager.h"
#include "platform/tween/Routines.h"
#include "services/BackgroundPngWriter.h"
#include "services/ShareSheet.h"

#include <functional>
#include <memory>
#include <string>

class DisplayObject;
class Engine;

/// The game's addresses; settings with the game's defaults (Config/services.json can change them).
struct SocialSettings
{
  std::string developer_page = "https://soranotama.example/studio/";
  std::string hp_page = "https://soranotama.example/";
  std::string android_store = "https://play.google.com/store/apps/details?id=example.soranotama";
  std::string ios_store = "https://apps.apple.com/app/id0000000000";
  std::string twitter_follow = "https://twitter.com/soranotama_dev";
  std::string note = "https://soranotama.example/blog/";
  std::string privacy_policy = "https://soranotama.example/privacy/";
  std::string support_mail = "support@soranotama.example";
  /// The social network's web share address; the share text is appended percent-encoded.
  std::string web_share = "https://twitter.com/intent/tweet?text=";
};

class SocialManager : public Manager<SocialManager>, public RunShare
{
public:
  SORANO_COMPONENT(SocialManager)

  enum class eTwitterType
  {
    TYPE_RESULT = 0,  ///< the result window: the run's floor reached
    TYPE_RANKING = 1, ///< the online ranking window: the caller's text
    TYPE_PLAY = 2,    ///< the play screen: the floor being played
  };

  static constexpr const char* TITLE = "ソラノタマ";
  static constexpr const char* FILE_NAME = "ss.png";
  static constexpr const char* CAUTION_STATEMENT = "---------以下、端末情報---------\n";
  static constexpr const char* NEW_LINE_STRING = "\n";
  /// Real seconds a share waits at most for its screenshot file.
  static constexpr float SCREEN_SHOT_WAIT = 2.0f;
  /// Pixels a screenshot fills per frame (overdraw counted) where the CPU rasterises. The share
  /// screenshot's full screen at 540 × 960 takes about seventy frames, well inside the share's
  /// wait for it. The defeat's block goes slower, in about 160 frames: its frames are a run's
  /// end, which also saves the run and opens the result window, and the window waits for it.
  static constexpr int64_t SHARE_PIXELS_PER_FRAME = 30000;
  static constexpr int64_t DEFEAT_PIXELS_PER_FRAME = 20000;
  /// How many frames ahead a capture is announced to the engine (Engine::ExpectCapture): about
  /// the defeat screenshot's wait in its slow motion.
  static constexpr int CAPTURE_NOTICE_FRAMES = 30;
  /// The first defeat's picture is made ahead, blank, with its texture and the refill's buffer,
  /// in the first frame (the title's, still start-up): the first defeat then only fills it.
  /// Frames the share screenshot's file is given to be encoded and written off the frame.
  static constexpr int SCREEN_SHOT_WRITE_FRAMES = 6;

  /// Makes the share sheet in place of the desktop share panel (tests, a phone build).
  using ShareSheetFactory = std::function<std::unique_ptr<ShareSheet>()>;

  /// The addresses of the links and the share, fixed for this manager's life; `sheet` makes the
  /// share sheet at Awake (empty: the desktop share panel). The composition root hands them over
  /// from the game's settings.
  explicit SocialManager(SocialSettings links = {}, ShareSheetFactory sheet = {});

  /// Writes the share screenshot to a path; by default the engine captures the screen in the
  /// next frame. Tests replace it on the live manager to see a slow or failing capture; an empty
  /// function restores the default.
  using ScreenShotWriter = std::function<void(const std::string& path)>;
  void SetScreenShotWriter(ScreenShotWriter writer);

  /// Registers the single instance and binds `rect_screen_shot` from the screen layout.
  void Awake() override;
  ~SocialManager() override;

  /// Captures the defeat screenshot (the block of `rect_screen_shot`) after 0.15 s of game time
  /// and a fully drawn frame: that frame is recorded, then rasterised a band of rows per frame
  /// (DEFEAT_PIXELS_PER_FRAME), and the picture is here in the frame after its last rows. A
  /// second call while one runs restarts it.
  void ScreenShotResult() override;
  /// The last defeat screenshot, or null before the first defeat. Owned here; its pixels are
  /// replaced at the next defeat (the picture itself when the size changed), so a window keeps
  /// the pointer only while it shows the picture.
  Texture2D* GetTextureScreenShot() const { return texure_2d_screen_shot.get(); }
  /// True from ScreenShotResult until the defeat's picture is in GetTextureScreenShot (or the
  /// capture failed): a window that shows it waits while this holds.
  bool IsDefeatShotComing() const;
  /// The picture made ahead for the first defeat, null before the first frame and once a
  /// defeat took it (or could not use it).
  Texture2D* GetSpareScreenShot() const { return m_spare_shot.get(); }

  /// Starts a share of kind `type`; `str` is the text for TYPE_RANKING, ignored otherwise (pass
  /// ""). Returns at once; the sheet opens a few frames later with a fresh screenshot.
  void Twitter(eTwitterType type, const std::string& str);
  /// Twitter(TYPE_PLAY, ""): the play screen's share button.
  void TwitterPlay() override { Twitter(eTwitterType::TYPE_PLAY, ""); }
  /// Opens the store page and records that the player reviewed.
  void Review();
  /// Told whether the browser or mail program opened the link (a frame or a few later).
  using LinkDone = std::function<void(bool opened)>;
  void PrivacyPolicy(LinkDone done = {});
  void DeveloperPage(LinkDone done = {});
  void HPPage(LinkDone done = {});
  void TwitterFollow(LinkDone done = {});
  void Note(LinkDone done = {});
  /// Opens the mail program with the support mail (device details below the player's space).
  void OpenMailer(LinkDone done = {});

  /// The share text of `type` at `floor` with the link and hashtag suffix.
  std::string GetShareText(eTwitterType type, const std::string& str, int floor) const;
  /// The "mailto:" address of the support mail for a player with that id and name.
  std::string GetMailAddress(const std::string& custom_id, const std::string& player_name) const;
  /// The rectangle (x, y from the bottom-left, width, height) in screen pixels that the defeat
  /// screenshot covers at the current camera.
  Rect GetScreenShotRect() const;

  /// Asks for the share screenshot at `path`; it appears there later, complete, or not at all.
  void RequestScreenShotFile(const std::string& path);
  /// Records the frame now for the defeat screenshot (or for the share file at `path`); Update
  /// rasterises it over the next frames. A capture still running is dropped.
  void StartDefeatCapture();
  void StartShareCapture(const std::string& path);
  void Update() override;

  ShareSheet* GetShareSheet() const { return m_share_sheet.get(); }
  const SocialSettings& GetLinks() const { return m_links; }

  DisplayObject* rect_screen_shot = nullptr;
  std::unique_ptr<Texture2D> texure_2d_screen_shot;

private:
  void OpenLink(const std::string& url, const char* what, LinkDone done);

  SocialSettings m_links;
  ShareSheetFactory m_sheet_factory;
  ScreenShotWriter m_screen_shot_writer;
  std::unique_ptr<ShareSheet> m_share_sheet;
  RoutineId m_screen_shot_routine;
  enum class eCapture
  {
    TYPE_NONE,
    TYPE_DEFEAT,        // rasterising the defeat screenshot
    TYPE_DEFEAT_FILL,   // every row read: the picture is filled in the next frame, apart from the last band
    TYPE_SHARE,         // rasterising the share screenshot
    TYPE_SHARE_WRITING, // the share screenshot's file is being written
  };
  void StepCapture(Engine& engine);
  /// Puts a finished defeat capture's rows into its picture: the last one's (same size), the one
  /// made ahead, or a new one. Nothing when no capture waits to be filled.
  void FinishDefeatFill();
  /// Makes the first defeat's picture ahead, blank, at the size a capture now would cut.
  void MakeSpareShot(Engine& engine);
  /// Takes the share file being written as written (waiting for it if need be).
  void FinishShareWrite();

  CapturedImage m_defeat_screen;                     // the defeat capture's rows, its memory kept from start-up
  std::unique_ptr<BackgroundPngWriter> m_png_writer; // the share screenshot's, made at Awake
  RoutineId m_share_routine;
  eCapture m_capture = eCapture::TYPE_NONE;
  int64_t m_capture_frame = -1; // the frame the capture was recorded in
  Rect m_defeat_rect;
  std::string m_share_path;
  std::string m_share_part;
  int m_write_frames_left = 0;
  std::unique_ptr<Texture2D> m_spare_shot; // the first defeat's picture, made ahead at its size
  bool m_spare_made = false;
  bool m_make_texture = false; // the new defeat picture's texture is made in the next frame
};
