#pragma once
// The enemy of the current floor and its panel: which monster or boss stands there, its picture,
// name, HP, attack and turn counter, the warning banners and cut-in that announce a boss, the
// damage it takes from player shots, its death with the EXP it drops and the hand-over to the
// next floor, its turn countdown and its two actions (a direct hit on the player, or a lock-on
// to a ball on the field), and the short action log beside the picture.
//
// Every 5th floor holds a mid boss (twice the HP, one turn quicker, twice the floor's scaling),
// every 10th a big boss (three times the HP, two turns quicker, three times the scaling). The
// panel's elements come from Layout/enemy_panel.json and are bound below its root
// ("enemy_panel") in the screen; the log lines are pooled EnemyLogDetail objects.

#include "game/FieldEnemy.h"
#include "platform/core/Types.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Manager.h"
#include "platform/tween/Tween.h"

#include <string>
#include <string_view>
#include <vector>

class CanvasGroup;
class DisplayObject;
class ScriptEnemyLogDetail;
class Text;

class EnemyManager : public Manager<EnemyManager>, public FieldEnemy
{
public:
  SORANO_COMPONENT(EnemyManager)

  /// The kind of enemy action (declared with the interface the field calls: FieldEnemy).
  using eAttackType = FieldEnemy::eAttackType;

  /// Which enemy a floor holds; decided by the floor alone.
  enum class eEnemyType
  {
    TYPE_NORMAL = 0,   ///< floors not divisible by 5
    TYPE_MID_BOSS = 1, ///< 5, 15, 25, …
    TYPE_BIG_BOSS = 2, ///< 10, 20, 30, …
  };

  /// The numbers an enemy starts with.
  struct Status
  {
    int max_hp = 0;
    int atk = 0;
    int attack_max_count = 0;
  };

  static constexpr int BOSS_COUNT = 155;
  static constexpr int ENEMY_COUNT = 355;
  static constexpr float LOG_SPACING = 80.0f; ///< layout units between two log lines
  /// Lines the log shows at once: the room between the player's panel and the turn counter. A
  /// line pushed above them fades out at once instead of climbing over the counter.
  static constexpr size_t LOG_LINES_SHOWN = 3;

  /// Reads the two name tables from Data/ (the asset folder must be set before construction).
  EnemyManager();

  /// Registers the single instance, binds the panel's elements (below "enemy_panel" in the
  /// screen root, which must be built), loads every enemy and boss picture once, declares what
  /// the panel will show (Engine::GetTextAhead) and starts the picture's breathing. Must run before GameManager wakes
  /// (its Init sets up our enemy). A second EnemyManager destroys its own object here.
  void Awake() override;
  /// Makes the pictures' hit flashes, a few a frame from the title's first frame, then leaves the
  /// frame's walk.
  void Update() override;

  /// Sets up the enemy of DataManager's current floor: kind, picture, name, HP, attack, turn
  /// counter, and for a boss the banners, cut-in and warning sound. Needs Awake to have run.
  void Init() override;

  /// Which enemy `floor` holds: a big boss on every 10th, a mid boss on every other 5th.
  static eEnemyType GetEnemyType(int floor);
  /// The starting numbers of an enemy on `floor` for the turn draw `b` (5 to 9) and the
  /// toughness draw `r` (1 to 2), in single precision exactly as Init computes them.
  static Status GetStatus(int floor, int b, float r);

  /// The name of monster number `enemy_no` (1 to 355), or the empty text for any other number.
  std::string_view GetEnemyName(int enemy_no) const;
  /// A fresh random point on the picture, where a player shot lands.
  Vec3 GetEnemyPosition() const override;
  /// Where the picture stands (its pivot, on its bottom edge).
  Vec3 GetPicturePosition() const override;
  int GetAtk() const override { return atk; }
  /// Redraws the attack value, red while one direct hit would end the run. Called whenever the
  /// player's HP changes.
  void UpdateAtk() override;

  /// A player shot lands: HP down by `value` (not below 0), the hit shake and flash; the death
  /// at 0. Ignored while the enemy is dying or the run is not in play.
  void TakeDamage(int value) override;
  /// One turn passes (once per dropped ball); at 0 the enemy acts. Ignored while dying.
  void NextTurn() override;
  /// The dip of the picture, the log line of `attack_type` and, except for a lock-on, the
  /// pulse of the attack icon. Also called by the ball field for lock-ons and barrages.
  void AttackAnimation(eAttackType attack_type) override;
  /// Refills the turn counter.
  void ResetAttack();
  /// Appends a line to the action log in `color` (an all-zero colour draws white); it slides in,
  /// stays 2 s and fades out. AttackAnimation writes the enemy's own lines through it.
  void AddLog(const std::string& log, Color color);

  eMaterial material_hit = eMaterial::TYPE_WHITE;     ///< on the picture for 0.1 s after a hit
  eMaterial material_normal = eMaterial::TYPE_NORMAL; ///< the picture's usual material
  DisplayObject* magic_circle1 = nullptr;             ///< behind a mid boss
  DisplayObject* magic_circle2 = nullptr;             ///< behind a big boss
  CanvasGroup* group_warning1 = nullptr;              ///< first sweeping banner
  Image* image_warning1 = nullptr;                    ///< its strip, tinted per boss kind
  Text* text_warning1 = nullptr;
  CanvasGroup* group_warning2 = nullptr; ///< second sweeping banner
  Image* image_warning2 = nullptr;
  Text* text_warning2 = nullptr;
  CanvasGroup* group_warning3 = nullptr; ///< the boss cut-in
  Image* image_kyouteki = nullptr;       ///< shown in the cut-in for big bosses only
  Text* text_warning3 = nullptr;         ///< the cut-in's caption (text from the layout)
  Image* warning_enemy = nullptr;        ///< large copy of the boss picture in the cut-in
  Text* text_warning_boss = nullptr;     ///< turned red for big bosses
  Text* text_hp = nullptr;
  Image* image_enemy = nullptr; ///< the enemy's picture, standing on its bottom edge
  Text* text_name = nullptr;
  CanvasGroup* canvas_group_hp = nullptr;     ///< the stats panel as a whole
  DisplayObject* hp_transform = nullptr;      ///< front HP bar, x scale = HP ratio
  DisplayObject* hp_back_transform = nullptr; ///< back HP bar, follows the front bar
  int max_hp = 0;
  int hp = 0;
  int atk = 0;
  Text* text_attack_rest = nullptr;
  int attack_rest_count = 5; ///< turns left before the enemy acts
  int attack_max_count = 0;  ///< turns between two actions
  Image* image_atk = nullptr;
  Text* text_atk = nullptr;
  std::vector<ScriptEnemyLogDetail*> log_list; ///< lines on screen, oldest first
  DisplayObject* group_log = nullptr;          ///< parent of the log lines
  bool is_dead = false;                        ///< from the killing hit until the next Init
  Tween tween_damage;                          ///< the running hit shake
  Tween tween_attack;                          ///< the running attack dip
  std::vector<Sprite> boss_list;               ///< picture of boss k at k − 1
  std::vector<Sprite> enemy_list;              ///< monster pictures, each named by its number
  Tween tween_attack_rest;                     ///< the blink of the turn counter at 1
  std::vector<std::string> boss_name;          ///< name of boss k at k − 1
  std::vector<std::string> enemy_name;         ///< name of monster n at n − 1

private:
  static constexpr size_t FLASHES_PER_FRAME = 12;
  size_t m_flash_next = 0; // the next picture to get its hit flash, bosses first

  /// Appends `value` in decimal without allocating (the labels keep their capacity).
  static void AppendNumber(std::string& out, int value);

  void BindLayout();
  void LoadSprites();
  void DeclareShownTexts() const;
  void SetPicture(const Sprite& sprite, float height);
  void ShowBanners(Color color, const char* text);
  void ShowMidBossCutIn(const Sprite& sprite);
  void ShowBigBossCutIn(const Sprite& sprite);

  void UpdateHp();
  void Dead();
  void DeadBigBoss();
  void Vanish(float scale, float time);
  void HandOver();
  void Attack();
  void UpdateAttackRest();
  void StopAnimation();

  void UpdateLog();
  void AllRemoveLog();
  void RemoveLog(ScriptEnemyLogDetail* line);
  // Takes the oldest line out of the log and fades it where it stands.
  void PushOutLog();
};
