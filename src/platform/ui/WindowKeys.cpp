/*
 * Lets the keyboard work the topmost registered window by turning keys into pointer presses.
 * Update finds that window, drops a key focus that no longer fits, then serves a text field being
 * typed in, then Tab, then the remaining keys. Those go to the focused control or to the button
 * that the window's finder names. Presses are queued in Input and routed at its next Step, so they
 * meet the same raycast and handler checks as a finger's press.
 */
#include "platform/ui/WindowKeys.h"

#include "platform/core/Time.h"
#include "platform/render/CanvasGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Sibling indices from the scene's root down to `object`: the order things are drawn in. Asked
// every frame a window is up, so on the stack.
struct DrawPath
{
  static constexpr int MAX_DEPTH = 64;
  std::array<int, MAX_DEPTH> index{};
  int depth = 0;

  explicit DrawPath(const DisplayObject* object)
  {
    // The first walk counts the levels, the second fills the indices from the back, as parents are
    // met last. The root itself has no entry: the third child of the root's first child gives {0,
    // 2}.
    for (const DisplayObject* o = object; o != nullptr && o->GetParent() != nullptr; o = o->GetParent()) {
      depth += 1;
    }
    depth = std::min(depth, MAX_DEPTH);
    int at = depth;
    for (const DisplayObject* o = object; o != nullptr && o->GetParent() != nullptr && at > 0; o = o->GetParent()) {
      index[static_cast<size_t>(--at)] = o->GetSiblingIndex();
    }
  }
};

// True when `a` is drawn after `b` (later in the tree, or inside it).
bool IsDrawnAfter(const DisplayObject* a, const DisplayObject* b)
{
  const DrawPath pa(a);
  const DrawPath pb(b);
  // Compares level by level: {1} comes after {0, 5}. A path that merely extends another sorts
  // after it, so {0, 2, 1} is drawn after {0, 2}. An object is not drawn after itself.
  return std::lexicographical_compare(pb.index.begin(), pb.index.begin() + pb.depth, pa.index.begin(),
                                      pa.index.begin() + pa.depth);
}

bool IsWithin(const DisplayObject* object, const DisplayObject* root)
{
  return object == root || (object != nullptr && object->IsChildOf(root));
}

// Whether a press on the middle of `object` reaches it, not something drawn over it.
bool IsUncovered(const DisplayObject* object)
{
  // Needs a live Input; the callers in this file check for one first.
  const Input* input = Input::Get();
  const Vec3 p = object->GetPosition();
  // A hit on a child, such as a label, counts as reaching the object. No hit at all counts as
  // covered.
  return IsWithin(input->Raycast({p.x, p.y}), object);
}

bool IsUsable(DisplayObject* object)
{
  if (!object->IsActiveInHierarchy() || !CanvasGroup::IsInteractable(object)) {
    return false;
  }
  // The first kind of control found decides, so a disabled button makes the object unusable even
  // if it carries another control.
  if (const auto* b = object->GetComponent<Button>()) {
    return b->enabled && b->interactable;
  }
  if (const auto* t = object->GetComponent<Toggle>()) {
    return t->enabled && t->interactable;
  }
  if (const auto* s = object->GetComponent<Slider>()) {
    return s->enabled && s->interactable;
  }
  if (const auto* f = object->GetComponent<InputField>()) {
    return f->enabled && f->interactable;
  }
  return false;
}

// Depth-first order, which becomes the Tab order. A covered or unusable object is left out, yet
// its children are still visited.
void CollectFocusables(DisplayObject* object, std::vector<DisplayObject*>& out)
{
  if (!object->IsActiveSelf()) {
    return;
  }
  if (IsUsable(object) && IsUncovered(object)) {
    out.push_back(object);
  }
  for (size_t i = 0; i < object->GetChildCount(); ++i) {
    CollectFocusables(object->GetChild(i), out);
  }
}

void PushPress(Vec2 world)
{
  Input* input = Input::Get();
  input->PushPointerDownWorld(world);
  input->PushPointerUpWorld(world);
}
} // namespace

void WindowKeys::Add(DisplayObject* root, ButtonFinder finder)
{
  // Adding a root again replaces its finder instead of leaving two entries for one window.
  Remove(root);
  s_entries.push_back({root->GetId(), std::move(finder)});
}

void WindowKeys::Remove(DisplayObject* root)
{
  std::erase_if(s_entries, [root](const Entry& e) { return e.root == root->GetId(); });
}

DisplayObject* WindowKeys::GetTopWindow()
{
  const Input* input = Input::Get();
  DisplayObject* top = nullptr;
  for (const Entry& e : s_entries) {
    // Entries hold ids, so a window destroyed without Remove resolves to null and is passed over.
    DisplayObject* root = DisplayObject::Resolve(e.root);
    if (root != nullptr && root->IsActiveInHierarchy() && (top == nullptr || IsDrawnAfter(root, top))) {
      top = root;
    }
  }
  if (top == nullptr || input == nullptr) {
    return top;
  }
  const Vec3 p = top->GetPosition();
  const DisplayObject* hit = input->Raycast({p.x, p.y});
  // Something drawn later and lying over the window's middle blocks its keys. A miss, or a hit on
  // something drawn earlier, does not.
  if (hit != nullptr && !IsWithin(hit, top) && IsDrawnAfter(hit, top)) {
    return nullptr; // something over it takes the keys as a finger's press
  }
  return top;
}

void WindowKeys::Press(const Button* button)
{
  // A null button is accepted, so a finder can answer null for a key it has no button for.
  if (Input::Get() == nullptr || button == nullptr || !button->GetObject()->IsActiveInHierarchy()) {
    return;
  }
  const Vec3 p = button->GetObject()->GetPosition();
  PushPress({p.x, p.y});
}

DisplayObject* WindowKeys::GetKeyFocus()
{
  return s_instance != nullptr ? DisplayObject::Resolve(s_instance->m_focus) : nullptr;
}

void WindowKeys::GetFocusables(DisplayObject* root, std::vector<DisplayObject*>& out)
{
  out.clear();
  if (root != nullptr && Input::Get() != nullptr) {
    CollectFocusables(root, out);
  }
}

void WindowKeys::Awake()
{
  s_instance = this;
  DisplayObject* top = GetObject();
  while (top->GetParent() != nullptr) {
    top = top->GetParent();
  }
  m_ring = top->FindDeep("key_focus");
  if (m_ring != nullptr) {
    // Remembered because the ring is moved under the focused control and has to return here when
    // the focus is cleared.
    m_ring_home = m_ring->GetParent();
    m_ring->SetActive(false);
  }
}

void WindowKeys::OnDestroy()
{
  s_entries.clear();
  if (s_instance == this) {
    s_instance = nullptr;
  }
}

void WindowKeys::SetKeyFocus(DisplayObject* control)
{
  m_focus = control != nullptr ? control->GetId() : ObjectId{};
  if (m_ring == nullptr) {
    return;
  }
  if (control == nullptr) {
    m_ring->SetActive(false);
    if (m_ring->GetParent() != m_ring_home) {
      m_ring->SetParent(m_ring_home, false);
    }
    return;
  }
  // A child of the control, drawn over it and its label, moving and swelling with it.
  m_ring->SetParent(control, false);
  m_ring->SetAsLastSibling();
  // The ring takes the control's own origin, rotation and scale, whatever it had under the
  // previous parent.
  m_ring->SetLocalPosition({0.0f, 0.0f, 0.0f});
  m_ring->SetLocalRotation(0.0f);
  m_ring->SetLocalScale({1.0f, 1.0f, 1.0f});
  m_ring->SetActive(true);
}

void WindowKeys::MoveFocus(DisplayObject* root, int step)
{
  std::vector<DisplayObject*> controls;
  GetFocusables(root, controls);
  if (controls.empty()) {
    SetKeyFocus(nullptr);
    return;
  }
  const DisplayObject* current = GetKeyFocus();
  const auto it = std::find(controls.begin(), controls.end(), current);
  const int n = static_cast<int>(controls.size());
  // Without a current control in the list, Tab starts at the first and Shift+Tab at the last.
  int index = step > 0 ? 0 : n - 1;
  if (it != controls.end()) {
    // Adding n keeps the sum from going negative, as % would keep the sign: from 0 back among 4
    // controls, (0 - 1 + 4) % 4 is 3.
    index = (static_cast<int>(it - controls.begin()) + step + n) % n;
  }
  SetKeyFocus(controls[static_cast<size_t>(index)]);
}

void WindowKeys::Activate(DisplayObject* control)
{
  if (control->GetComponent<Slider>() != nullptr) {
    return; // a press on a slider would set it where it was pressed: the arrows step it
  }
  const Vec3 p = control->GetPosition();
  PushPress({p.x, p.y});
}

void WindowKeys::StepSlider(DisplayObject* control, int step)
{
  // The caller must have checked that the control has a Slider.
  const auto* slider = control->GetComponent<Slider>();
  const float range = slider->max_value - slider->min_value;
  if (range <= 0.0f) {
    return;
  }
  // A slider without whole steps moves by a tenth of its range.
  const float unit = slider->whole_numbers ? 1.0f : range / 10.0f;
  const float value =
      std::clamp(slider->GetValue() + unit * static_cast<float>(step), slider->min_value, slider->max_value);
  const Rect r = control->GetLocalRect();
  // Presses the track at the point that stands for the new value, so the slider sets itself as it
  // would by touch. With range 0 to 10, value 3 and a step right, the target is 4; on a track from
  // x = -100 with width 200 the press lands at x = -20.
  const Vec2 world = control->TransformPoint({r.x + r.w * (value - slider->min_value) / range, r.y + r.h * 0.5f});
  PushPress(world);
}

void WindowKeys::Update()
{
  Input* input = Input::Get();
  if (input == nullptr || Time::IsPaused()) {
    return;
  }
  DisplayObject* top = GetTopWindow();
  DisplayObject* focus = GetKeyFocus();
  // The ring goes with the control: a window closed, covered or turned unusable under it.
  if (focus != nullptr && (top == nullptr || !focus->IsChildOf(top) || !IsUsable(focus) || !IsUncovered(focus))) {
    SetKeyFocus(nullptr);
    focus = nullptr;
  }
  const bool tab = input->WasKeyPressed(eKey::TYPE_TAB);
  const bool back_tab = input->WasKeyPressed(eKey::TYPE_BACK_TAB);
  if (Component* typing = input->GetFocus()) {
    // A text field is being typed in: Tab leaves it for the next control, Escape leaves it.
    const bool leave = tab || back_tab || (input->WasKeyPressed(eKey::TYPE_ESCAPE) && input->GetComposition().empty());
    if (leave && top != nullptr && typing->GetObject()->IsChildOf(top)) {
      input->SetFocus(nullptr);
      // The field takes the key focus first, so that MoveFocus steps on from it; after Escape the
      // ring stays on the field.
      SetKeyFocus(typing->GetObject());
      if (tab || back_tab) {
        MoveFocus(top, tab ? 1 : -1);
      }
    }
    // While a field has the typing focus, the other keys do nothing to the window, so Enter or
    // Space cannot press a button behind the typing.
    return;
  }
  // Input ignores a second press while one is held, so a queued key press would be lost in the
  // gesture.
  if (top == nullptr || input->IsPressed()) {
    return;
  }
  if (tab || back_tab) {
    MoveFocus(top, tab ? 1 : -1);
    return;
  }
  const ButtonFinder* finder = nullptr;
  for (const Entry& e : s_entries) {
    if (e.root == top->GetId()) {
      finder = &e.finder;
    }
  }
  // The order is the priority when several keys arrive in one frame: Escape beats Enter.
  for (const eKey key : {eKey::TYPE_ESCAPE, eKey::TYPE_ENTER, eKey::TYPE_SPACE, eKey::TYPE_LEFT, eKey::TYPE_RIGHT}) {
    if (!input->WasKeyPressed(key)) {
      continue;
    }
    const bool confirm = key == eKey::TYPE_ENTER || key == eKey::TYPE_SPACE;
    const bool arrow = key == eKey::TYPE_LEFT || key == eKey::TYPE_RIGHT;
    if (focus != nullptr && confirm) {
      // With a slider focused, Enter and Space end here without effect; the finder is not asked.
      Activate(focus);
    } else if (focus != nullptr && arrow && focus->GetComponent<Slider>() != nullptr) {
      StepSlider(focus, key == eKey::TYPE_RIGHT ? 1 : -1);
    } else if (finder != nullptr && *finder) {
      // Space is passed on as Enter, so finders need not know it. Arrows get here too unless a
      // slider has the focus.
      Press((*finder)(key == eKey::TYPE_SPACE ? eKey::TYPE_ENTER : key));
    }
    return; // one key a frame: the first press decides
  }
}
