/*
 * Shows the save store's pending notice in a panel until the player confirms it. Update polls the
 * store every frame through Show, so a notice raised during play appears without any signal, and
 * the notice held by the store decides whether the panel opens.
 */
#include "app/SaveNotice.h"

#include "platform/layout/Layout.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowKeys.h"
#include "save/SaveManager.h"

void SaveNotice::Awake()
{
  DisplayObject* screen = Layout::GetScreenRoot();
  m_panel = Layout::RequireObject(screen, "save_notice");
  m_text = Layout::Require<Text>(m_panel, "text_save_notice");
  auto* ok = Layout::Require<Button>(m_panel, "button_save_notice_ok");
  ok->AddOnClick([this] { Close(); });
  // Hidden before Show runs, which opens it again at once if a notice is already waiting.
  m_panel->SetActive(false);
  // Enter and Escape both take the one button.
  WindowKeys::Add(m_panel,
                  [ok](eKey key) { return key == eKey::TYPE_ENTER || key == eKey::TYPE_ESCAPE ? ok : nullptr; });
  Show();
}

void SaveNotice::Update()
{
  Show();
}

void SaveNotice::Show()
{
  const SaveManager* save = SaveManager::Instance;
  if (save == nullptr || save->GetResetNotice().empty()) {
    return;
  }
  // A notice that arrives while the panel is open joins the text already shown.
  if (m_text->GetText() != save->GetResetNotice()) {
    m_text->SetText(save->GetResetNotice());
  }
  if (!m_panel->IsActiveSelf()) {
    m_panel->SetActive(true);
  }
}

// The notice has to be cleared along with the panel, or the next Update would open it again.
void SaveNotice::Close()
{
  m_panel->SetActive(false);
  if (SaveManager::Instance != nullptr) {
    SaveManager::Instance->ClearResetNotice();
  }
}
