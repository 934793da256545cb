#pragma once
// The house rewarded video: a full-screen piece of about 15 s drawn by the engine. Balls of the
// game drop into a field and merge, its monsters hop past, a boss rises at the end; a caption
// tells the story, a countdown shows how long until the reward, and the game's music plays
// through the global pause. When the countdown ends the reward is earned and the close button
// appears. Escape (the back key) closes it at any time; before the end that earns nothing.
//
// Runs on the real clock: the game clock stands at 0 while it is up. Built from
// Layout/ad_movie.json by HouseRewardedAd, which owns its lifetime.

#include "platform/audio/AudioClip.h"
#include "platform/audio/UnpausedSound.h"
#include "platform/scene/Component.h"

#include <functional>
#include <vector>

class Button;
class DisplayObject;
class Image;
class Text;

class ScriptHouseMovie : public Component
{
public:
  SORANO_COMPONENT(ScriptHouseMovie)

  /// Real seconds until the reward is earned.
  static constexpr float MOVIE_TIME = 15.0f;

  /// Binds the elements below this object and starts the piece with `soundtrack` (none: silent).
  /// Throws LayoutError when an element is missing.
  void SetData(const AudioClip& soundtrack);
  /// Binds the elements below this object, once (later calls do nothing), declares what the
  /// piece will show (Engine::GetTextAhead), and hides the piece's pictures until Play. Of the backdrop only the
  /// texture is made, blank: AskBackdrop and TakeBackdrop (or the first Play) bring its picture. Throws LayoutError
  /// when an element is missing.
  void Bind();
  /// Asks the picture loader's thread to decode the backdrop picture.
  void AskBackdrop();
  /// Shows the backdrop: the picture decoded since AskBackdrop is copied into its texture
  /// (waiting for the decode if it is not done; decoded here, the texture made, when it was not
  /// asked for). Later calls do nothing. For a frame with time to spare.
  void TakeBackdrop();
  /// Starts the bound piece from its beginning with `soundtrack`: a piece is shown again and
  /// again from one built view, each time as it was the first time.
  void Play(const AudioClip& soundtrack);
  void Update() override;
  /// Closes the piece as the viewer does: hides it, stops its sound, runs on_closed.
  void Close();
  /// Stops the sound without notifying (the owner takes the piece away).
  void Stop() { m_sound.Stop(); }

  float GetTimeLeft() const;
  bool IsEarned() const { return is_earned; }
  bool IsSoundPlaying() const { return m_sound.IsPlaying(); }
  const UnpausedSound& GetSound() const { return m_sound; }

  /// Run once the countdown ended, while the piece is still up.
  std::function<void()> on_earned;
  /// Run once when the viewer closed the piece.
  std::function<void()> on_closed;

  Text* text_movie_caption = nullptr;
  Text* text_movie_count = nullptr;
  Image* image_movie_progress = nullptr;
  DisplayObject* text_movie_reward = nullptr;
  Button* button_movie_close = nullptr;
  Image* image_movie_back = nullptr;
  Image* image_movie_boss = nullptr;
  DisplayObject* image_movie_logo = nullptr;
  float time = 0.0f; ///< real seconds shown
  bool is_earned = false;
  bool is_closed = false;

private:
  void DeclareShownTexts() const;

  struct MovieBall
  {
    Image* image = nullptr;
    Image* face = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float vy = 0.0f;
    int size = 1;
    float pop = 0.0f; // seconds left of the merge pop
    bool dropped = false;
    int shown_size = 0; // the size whose pictures are set
  };

  void StepBalls(float dt);
  void StepCreatures();
  void StepBoss();
  void ShowBall(MovieBall& ball);
  void SetCaption();
  void SetCount(int seconds);

  std::vector<MovieBall> m_balls;
  std::vector<Image*> m_creatures;
  UnpausedSound m_sound;
  int m_merges = 0;
  int m_caption = -1;
  int m_count_shown = -1; // the whole seconds now written in the countdown
  bool m_bound = false;
};
