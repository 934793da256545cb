/*
 * Turns desktop keys into pointer presses on window buttons. Windows register a root, a layer and
 * a finder in a static list kept sorted by layer; Update walks it from the back, so the first
 * active root is the topmost window.
 */
#include "windows/WindowKeys.h"

#include "platform/scene/DisplayObject.h"
#include "platform/ui/Button.h"

#include <algorithm>

void WindowKeys::Add(DisplayObject* root, int layer, ButtonFinder finder)
{
  // Adding a root again replaces its entry, so no root is listed twice.
  Remove(root);
  s_entries.push_back({root, layer, std::move(finder)});
  // The sort is stable: within one layer the window added last stays last and counts as topmost.
  std::stable_sort(s_entries.begin(), s_entries.end(),
                   [](const Entry& a, const Entry& b) { return a.layer < b.layer; });
}

void WindowKeys::Remove(DisplayObject* root)
{
  std::erase_if(s_entries, [root](const Entry& e) { return e.root == root; });
}

DisplayObject* WindowKeys::GetTopWindow()
{
  for (auto it = s_entries.rbegin(); it != s_entries.rend(); ++it) {
    if (it->root->IsActiveInHierarchy()) {
      return it->root;
    }
  }
  return nullptr;
}

void WindowKeys::Press(const Button* button)
{
  Input* input = Input::Get();
  if (input == nullptr || button == nullptr) {
    return;
  }
  const Vec3 p = button->GetObject()->GetPosition();
  input->PushPointerDownWorld({p.x, p.y});
  input->PushPointerUpWorld({p.x, p.y});
}

void WindowKeys::OnDestroy()
{
  // The list is static and would otherwise outlive this component, holding pointers to old roots.
  s_entries.clear();
}

void WindowKeys::Update()
{
  const Input* input = Input::Get();
  if (input == nullptr || input->GetFocus() != nullptr || input->IsPressed()) {
    return;
  }
  // At most one key acts per frame: with Escape and Enter pressed together and a window shown,
  // Escape is handled and Enter dropped, even if the finder returns null.
  for (const eKey key : {eKey::TYPE_ESCAPE, eKey::TYPE_ENTER, eKey::TYPE_LEFT, eKey::TYPE_RIGHT}) {
    if (!input->WasKeyPressed(key)) {
      continue;
    }
    for (auto it = s_entries.rbegin(); it != s_entries.rend(); ++it) {
      if (!it->root->IsActiveInHierarchy()) {
        continue;
      }
      // Only the topmost shown window hears the keys.
      if (Button* button = it->finder(key)) {
        Press(button);
      }
      return;
    }
  }
}
