#pragma once
// Tells the player once when the save file could not be used as it was: it was found damaged and
// repaired (what was restored, what was reset), it cannot be written, nothing can be saved in this
// session. The message comes from the save store, at start or the moment the store meets trouble
// during play; the panel closes with its OK button.

#include "platform/scene/Component.h"

class DisplayObject;
class Text;

class SaveNotice : public Component
{
public:
  SORANO_COMPONENT(SaveNotice)

  /// Binds the panel and shows it when the store has a notice. Wakes after the store.
  void Awake() override;
  /// Shows the panel when the store has a new notice (damage met or a write failed during play).
  void Update() override;

private:
  void Show();
  void Close();

  DisplayObject* m_panel = nullptr;
  Text* m_text = nullptr;
};
