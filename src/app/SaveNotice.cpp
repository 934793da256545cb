#include "app/SaveNotice.h"

#include "platform/Button.h"
#include "platform/DisplayObject.h"
#include "platform/Layout.h"
#include "platform/Text.h"
#include "save/SaveManager.h"

void SaveNotice::Awake()
{
  DisplayObject* screen = Layout::GetScreenRoot();
  m_panel = Layout::RequireObject(screen, "save_notice");
  m_text = Layout::Require<Text>(m_panel, "text_save_notice");
  Layout::Require<Button>(m_panel, "button_save_notice_ok")->AddOnClick([this] { Close(); });
  const SaveManager* save = SaveManager::Instance;
  const bool show = save != nullptr && !save->GetResetNotice().empty();
  m_panel->SetActive(show);
  if (show) {
    m_text->SetText(save->GetResetNotice());
  }
}

void SaveNotice::Close()
{
  m_panel->SetActive(false);
  if (SaveManager::Instance != nullptr) {
    SaveManager::Instance->ClearResetNotice();
  }
}
