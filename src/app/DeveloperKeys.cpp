/*
 * Polls for F5 on each update and restarts through GameManager::Init, without asking what state
 * the run is in.
 */
#include "app/DeveloperKeys.h"

#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Input.h"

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
