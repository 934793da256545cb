/*
 * Lends out switched-off copies by id: TakeSpare resolves each kept id again, so a copy destroyed
 * in the meantime is noticed and dropped from the list.
 */
#include "platform/scene/ObjectRecycler.h"

DisplayObject* ObjectRecycler::TakeSpare(DisplayObject* holder)
{
  for (size_t i = 0; i < m_spares.size();) {
    DisplayObject* spare = DisplayObject::Resolve(m_spares[i]);
    if (spare == nullptr) {
      m_spares[i] = m_spares.back(); // gone with its parent
      m_spares.pop_back();
      // The id moved in from the back is still unchecked, so i stays.
      continue;
    }
    if (spare->GetParent() == holder) {
      m_spares[i] = m_spares.back();
      m_spares.pop_back();
      spare->SetActive(true);
      spare->SetAsLastSibling();
      return spare;
    }
    ++i;
  }
  return nullptr;
}

void ObjectRecycler::Keep(ObjectId id)
{
  DisplayObject* object = DisplayObject::Resolve(id);
  if (object == nullptr) {
    return;
  }
  object->SetActive(false);
  if (m_spares.capacity() == 0) {
    m_spares.reserve(64);
  }
  m_spares.push_back(id);
}
