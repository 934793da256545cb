#include "app/DeveloperKeys.h"

#include "game/GameManager.h"
#include "platform/Input.h"
#include "platform/Log.h"

void DeveloperKeys::Update()
{
  const Input* input = Input::Get();
  if (input == nullptr || GameManager::Instance == nullptr) {
    return;
  }
  if (input->WasKeyPressed(eKey::TYPE_F5)) {
    Log::Info("開発者キー F5: 新しいランを始めます");
    GameManager::Instance->Init();
  }
}
