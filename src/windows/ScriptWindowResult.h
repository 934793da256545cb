#pragma once
// The end-of-run screen. It opens after every game over behind the overlay flash, shows the floor
// reached, today's and the all-time best lists with this run entered, the screenshot taken at the
// defeat and the run's EXP, which it then converts point by point into permanent maximum HP. It
// offers a rewarded video for bonus EXP, the online boards, sharing and a retry; after a good run
// it may ask for a store review.
//
// Converted EXP accumulates in DataManager's stored EXP; each time it reaches the price of the
// next maximum-HP point (GameManager::GetHpUpScore) the maximum HP rises by 1 and the stored EXP
// starts again from 0. Every HP point is stored the moment it is gained, and a count still
// running when the player retries or opens the online boards is finished at once, so no EXP
// already earned is ever lost.
//
// Layout, below the window's root (names as the fields): image_bg, image_floor > text_floor,
// image_screen_shot > rawimage_screen_shot, script_ranking_daily and script_ranking_all (each a
// ScriptRanking), text_score, group_score > image_score_fill, text_score_rest, text_score_hp_up,
// button_movie > text_movie_value, button_ranking, button_twitter, button_retry, image_chara1,
// image_chara2, image_review > image_review_window > button_review_ok, button_review_later,
// button_review_ng.

#include "platform/core/Types.h"
#include "platform/scene/Component.h"
#include "platform/tween/Routines.h"
#include "platform/tween/Tween.h"

#include <string>

class Button;
class DisplayObject;
class Image;
class ScriptRanking;
class Text;
struct AdReward;

class ScriptWindowResult : public Component
{
public:
  SORANO_COMPONENT(ScriptWindowResult)

  /// One EXP conversion: `amount` points paid one by one into the stored EXP, about `speed`
  /// points a frame.
  struct ExpCount
  {
    int amount = 0;
    int speed = 1;
    int i = 0;     ///< points paid so far
    int total = 0; ///< the stored EXP as the count has it
    int h = 0;     ///< the maximum HP as the count has it
    bool running = false;
    RoutineId routine;
  };

  static constexpr int MOVIE_VALUE_MIN = 500;
  /// Frames after the window opens at which the backdrop, decoded meanwhile on the picture
  /// loader's thread, is taken and shown (a fixed count, so that seeded runs do not depend on
  /// the thread's speed; the take waits in the rare case the decode is not done), and the real
  /// seconds it then takes to brighten from the shade's colour into the picture.
  static constexpr int BACKDROP_TAKE_FRAMES = 6;
  static constexpr float BACKDROP_FADE_TIME = 0.2f;
  static constexpr float REVIEW_SLIDE = 1020.0f;
  static constexpr int REVIEW_PLAY_COUNT = 5;

  /// Binds the layout, wires the buttons, declares what the window will show
  /// (Engine::GetTextAhead) and starts the endless motions of the two characters and the review
  /// button.
  void Awake() override;
  /// The application quits: a count still running is paid in full and stored first.
  void OnDestroy() override;
  /// Takes the backdrop picture and fades it in; off the frame's walk once it is shown.
  void Update() override;

  /// Opens the window and runs the result sequence. Ignored while the window is shown.
  void SetData();
  /// Finishes any running EXP count, starts a new run in the title and hides the window.
  void OnRetry();
  /// Asks for the rewarded video; the bonus comes in GetReward.
  void OnMovie();
  /// The video was watched: the bonus sequence (once per showing).
  void GetReward(const AdReward& reward);
  /// Finishes any running EXP count and opens the online boards (they hide this window).
  void OnRanking();
  void OnTwitter();
  void OnReviewOk();
  void OnReviewLater();
  void OnReviewNg();

  bool IsShown() const;
  /// True from step 7 on: the sequence is over and the retry button is up.
  bool IsSequenceDone() const { return m_sequence_done; }
  /// True while an EXP count runs (the run's score or the bonus).
  bool IsCounting() const { return m_score_count.running || m_bonus_count.running; }
  /// Pays every point still owed by the running counts at once and stores the result.
  void FinishCounts();

  /// The bonus a video offers for a run of `score`: a random whole number from 2·score to
  /// 3·score inclusive, never below 500.
  static int GetMovieValue(int score);
  /// Speed of a count of `amount` points: amount ÷ 50 + 1 points between frames.
  static int GetCountSpeed(int amount) { return amount / 50 + 1; }

  Image* image_bg = nullptr;
  Image* image_floor = nullptr;
  Text* text_floor = nullptr;
  Image* image_screen_shot = nullptr;
  Image* rawimage_screen_shot = nullptr;
  ScriptRanking* script_ranking_daily = nullptr;
  ScriptRanking* script_ranking_all = nullptr;
  Text* text_score = nullptr;
  DisplayObject* group_score = nullptr;
  DisplayObject* image_score_fill = nullptr;
  Text* text_score_rest = nullptr;
  Text* text_score_hp_up = nullptr;
  Button* button_movie = nullptr;
  Text* text_movie_value = nullptr;
  Button* button_ranking = nullptr;
  Button* button_twitter = nullptr;
  Button* button_retry = nullptr;
  Tween tween_movie;
  int movie_value = 0;
  int init_max_hp = 0;
  Image* image_review = nullptr;
  Image* image_review_window = nullptr;
  Image* image_chara1 = nullptr;
  Image* image_chara2 = nullptr;
  Button* button_review_ok = nullptr;
  Button* button_review_later = nullptr;
  Button* button_review_ng = nullptr;

private:
  void DeclareShownTexts() const;
  Routine Sequence();
  Routine Bonus();
  Routine Count(ExpCount* count);

  void StartCount(ExpCount& count, int amount);
  /// Pays the next point, storing the maximum HP when it rises.
  void PayPoint(ExpCount& count);
  void EndCount(ExpCount& count);
  void ShowRest(const ExpCount& count);
  void SetScoreLabel(int value);
  void DecideReview();
  void CloseReview();
  void ShowBackground();
  /// Makes the texture of the backdrop drawn at the opening (into the texture of the one shown
  /// before where it can) and starts its fade.
  void TakeBackground();

  ExpCount m_score_count;
  ExpCount m_bonus_count;
  RoutineId m_sequence;
  RoutineId m_bonus;
  bool m_sequence_done = false;
  bool m_review_closing = false;
  int m_shown_score = 0;
  std::string m_bg_path;             // the backdrop drawn for this showing
  std::string m_bg_loaded;           // the backdrop picture whose texture this window holds
  int m_bg_frames_left = -1;         // frames until the drawn backdrop is taken; -1 once taken
  Tween m_tween_bg;                  // the backdrop brightening from the shade once taken
  Color m_bg_color = Color::White(); // the backdrop's own tint, from the layout
  Color m_bg_wait_color;             // shown until the picture is there: the shade's colour, opaque
};
