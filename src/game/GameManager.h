#pragma once
// Starts the whole game and carries a run from the title to the result: the run's state, the
// play screen's top elements (stage backdrop, floor, EXP counter, the player's HP bar, the dead
// line), the play music per ten floors, the record cut-ins, the game-over slow motion and the
// continue. The run's numbers live in DataManager, which calls back here to redraw (RunDisplay).
// What the run needs of the folders above game/ (the enemy, the field's manager, the run-end
// windows, the online board, sharing) it reaches through the interfaces those fill (FieldEnemy,
// BallField, RunWindows, RunBoard, RunShare).

#include "game/RankingType.h"
#include "game/RunDisplay.h"
#include "game/StageBackdrop.h"
#include "platform/core/Types.h"
#include "platform/scene/Manager.h"
#include "platform/tween/Tween.h"

class DisplayObject;
class Image;
class Text;

class GameManager : public Manager<GameManager>, public RunDisplay
{
public:
  SORANO_COMPONENT(GameManager)

  enum class eGameType
  {
    TYPE_TITLE = 0,    ///< a new run waits for the first touch on the field
    TYPE_PLAY = 1,     ///< the only state with field input, ball steps, damage and healing
    TYPE_GAMEOVER = 2, ///< HP reached 0: slow motion, then the continue window
    TYPE_RESULT = 3,   ///< the run is over
  };

  static constexpr int STAGE_MAX = 24;

  /// Frame rate, registration, layout binding, pool pre-fill, what the top bar, the prompt and
  /// the record notes will show (Engine::GetTextAhead), tween capacity, then Init.
  void Awake() override;
  /// Keeps the title prompt's plate shown exactly while the prompt is (the tutorial hides it too),
  /// and tells the engine that the title's frames, and only those, have time to spare.
  void LateUpdate() override;

  /// A new run in the title.
  void Init();
  /// Enters play; the field puts a ball in hand.
  void Play();
  /// The run's state; only TYPE_PLAY takes field input and applies damage.
  eGameType GetGameType() const { return game_type; }
  bool IsGameType(eGameType type) const { return game_type == type; }
  /// The dead line's world y, read once the layout settled (0.1 s after Awake).
  float GetDeadLine() const { return dead_line; }
  /// The ripple of the dead line.
  void FlashDeadLine();
  /// Redraws the EXP counter from DataManager; `effect` swells it (a gain in play).
  void UpdateScore(bool effect) override;
  /// Where EXP items fly to: the counter's icon, in world space.
  Vec3 GetScorePosition() const;
  /// Redraws the floor from DataManager; the music changes on floors 1, 11, 21, …, and the record
  /// cut-ins show once a run passes today's or the all-time best.
  void UpdateFloor() override;
  /// Lowers the player's HP during play only; a negative value heals.
  void TakeDamage(int damage);
  /// Redraws the HP and the enemy's attack colour; at 0 HP in play it begins the game over (the
  /// screenshot, the slow motion, then the continue window or GameOver). Re-entered through
  /// DataManager::AddHp, so a caller that changes HP through DataManager calls nothing more.
  void UpdateHp() override;
  /// Ends the run: the name window first when `input_name` and the player has no name (it calls
  /// GameOver(false) as it closes), else the all-time post and, 1 s later, the result window.
  /// Called by the game over and the windows, never twice for one run.
  void GameOver(bool input_name);
  /// The continue after a watched video: full HP, the continue ball in hand, play again. Only
  /// from the continue window, once per run.
  void Continue();
  /// A fresh random point beside the player's HP bar.
  Vec3 GetPlayerPosition() const;
  /// The backdrop's flash: to half its alpha and back over 0.4 s of game time.
  void FlashBG();
  /// Shows the backdrop of DataManager's floor: at once when `real_time`, else faded over 0.4 s
  /// of game time to the stage of the next ten floors (the enemy's hand-over).
  void ChangeStage(bool real_time);
  /// EXP needed for the next maximum-HP point at maximum HP `hp`.
  static int GetHpUpScore(int hp);
  /// Shows the cut-in of a new best of today (TYPE_DAILY) or of all time, once per run.
  void SetRecord(eRankingType ranking_type);
  /// Shares the play screen; bound to the play screen's share button.
  void OnTwitter();

  eGameType game_type = eGameType::TYPE_TITLE;
  Image* image_stage = nullptr;
  Text* text_floor = nullptr;
  Text* text_score = nullptr;
  Text* text_hp = nullptr;
  DisplayObject* hp_transform = nullptr;
  DisplayObject* hp_back_transform = nullptr;
  Image* image_dead_line = nullptr;
  Image* image_score = nullptr;
  Image* image_hand = nullptr;
  Tween tween_hand;
  DisplayObject* transform_daily_record = nullptr;
  DisplayObject* transform_total_record = nullptr;
  Text* text_daily_record = nullptr;
  Text* text_total_record = nullptr;
  Text* text_tap_to_start = nullptr;
  DisplayObject* title_prompt_back = nullptr; ///< the plate under the prompt, shown with it
  float dead_line = 0.0f;
  int bgm_no = 0;
  Tween tween_score;
  Tween tween_flash;

private:
  void BindLayout();
  void PrefillPool();
  void ShowStage(int stage_no);
  void DeclareShownTexts() const;

  StageBackdrop m_backdrop; // the stage's pictures, far to near
};
