#pragma once
// Tells the player once, at start, when the save file could not be used as it was (it was found
// damaged and set aside, or nothing can be saved in this session). The message comes from the
// save store; the panel closes with its OK button.

#include "platform/Component.h"

class DisplayObject;
class Text;

class SaveNotice : public Component
{
public:
  SORANO_COMPONENT(SaveNotice)

  /// Binds the panel and shows it when the store has a notice. Wakes after the store.
  void Awake() override;

private:
  void Close();

  DisplayObject* m_panel = nullptr;
  Text* m_text = nullptr;
};
