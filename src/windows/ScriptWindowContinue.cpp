/*
 * Offers the player a choice between a rewarded video and giving up, and passes the result to
 * GameManager. SetData opens the panel; OnMovie leads through GetReward to Continue, GiveUp leads
 * to GameOver, and both paths end in Close. m_closing is the shared lock that lets just one of
 * them take effect per opening.
 */
#include "windows/ScriptWindowContinue.h"

#include "game/CommonLib.h"
#include "game/GameManager.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowKeys.h"
#include "presentation/AudioManager.h"
#include "presentation/TransformExtension.h"
#include "services/AdmobManager.h"

#include <string>

void ScriptWindowContinue::Awake()
{
  DisplayObject* root = GetObject();
  image_window = Layout::Require<Image>(root, "image_window");
  image_chara = Layout::Require<Image>(root, "image_chara");
  button_movie = Layout::Require<Button>(root, "button_movie");
  button_give_up = Layout::Require<Button>(root, "button_give_up");
  button_movie->AddOnClick([this] { OnMovie(); });
  button_give_up->AddOnClick([this] { GiveUp(); });
  TransformExtension::DoRotateLoop(image_chara->GetObject(), 2.0f, 2.0f);
  Tweens::DOScale(button_movie->GetObject(), 1.05f, 0.6f).SetLoops(-1, eLoopType::TYPE_YOYO);
  // The portraits' sheet now, not in the frame the window first opens.
  Resources::LoadAll(PORTRAIT_SHEET);
  WindowKeys::Add(root, [this](eKey key) -> Button* {
    return key == eKey::TYPE_ENTER ? button_movie : key == eKey::TYPE_ESCAPE ? button_give_up : nullptr;
  });
}

void ScriptWindowContinue::OnDestroy()
{
  // The key handler captures this component, so it is removed with it.
  WindowKeys::Remove(GetObject());
}

bool ScriptWindowContinue::IsShown() const
{
  return GetObject()->IsActiveSelf();
}

void ScriptWindowContinue::SetData()
{
  // The window stays active while it slides out, so a call during those 0.15 s is ignored too.
  if (IsShown()) {
    return;
  }
  m_closing = false;
  GetObject()->SetActive(true);
  TransformExtension::DOLocalMoveFromToY(image_window->GetObject(), -1000.0f, 0.0f, 0.3f, 0.0f);
  const int n = CommonLib::GetRandomRange(0, PORTRAIT_COUNT - 1, -1);
  image_chara->sprite = CommonLib::GetSprite(PORTRAIT_SHEET, "minisd_16_" + std::to_string(n));
}

void ScriptWindowContinue::OnMovie()
{
  if (m_closing || AdmobManager::Instance == nullptr) {
    return;
  }
  // m_closing is not set here: if no reward arrives, both buttons go on working.
  AdmobManager::Instance->ShowMovieAd(button_movie->GetObject()->GetPosition(),
                                      [this](const AdReward& reward) { GetReward(reward); });
}

void ScriptWindowContinue::GetReward(const AdReward&)
{
  if (m_closing) {
    return;
  }
  // Locks out giving up, and a second reward, during the wait before the run continues.
  m_closing = true;
  button_movie->interactable = false;
  Tweens::DelayedCall(REWARD_WAIT, [this] {
    GameManager::Instance->Continue();
    // The same button serves the next opening, so it is made usable again here.
    button_movie->interactable = true;
    Close();
  }).BindLife(GetObject());
}

void ScriptWindowContinue::GiveUp()
{
  if (m_closing) {
    return;
  }
  m_closing = true;
  AudioManager::Instance->PlaySE("se_close", 0.0f);
  GameManager::Instance->GameOver(true);
  Close();
}

void ScriptWindowContinue::Close()
{
  m_closing = true;
  DisplayObject* root = GetObject();
  // The lock is released only once the window is inactive, when SetData can open it again.
  Tweens::DOLocalMoveY(image_window->GetObject(), 2000.0f, 0.15f).OnComplete([this, root] {
    root->SetActive(false);
    m_closing = false;
  });
}
