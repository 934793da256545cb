/*
 * Both queries walk from the object itself up through its parents, so a group on the object counts
 * too; with no group on the way they answer 1 and true.
 */
#include "platform/render/CanvasGroup.h"

#include "platform/scene/DisplayObject.h"

float CanvasGroup::GetGroupAlpha(const DisplayObject* object)
{
  float alpha = 1.0f;
  for (const DisplayObject* o = object; o != nullptr; o = o->GetParent()) {
    if (const CanvasGroup* group = o->GetComponent<CanvasGroup>()) {
      alpha *= group->alpha;
    }
  }
  return alpha;
}

bool CanvasGroup::IsInteractable(const DisplayObject* object)
{
  for (const DisplayObject* o = object; o != nullptr; o = o->GetParent()) {
    if (const CanvasGroup* group = o->GetComponent<CanvasGroup>()) {
      if (!group->interactable) {
        return false;
      }
    }
  }
  return true;
}
