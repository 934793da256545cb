#pragma once
// A rectangle for physics (the field's walls and floor), turned with its object.

#include "platform/physics/Collider2D.h"

class BoxCollider2D : public Collider2D
{
public:
  SORANO_COMPONENT(BoxCollider2D)

  /// Width and height in the object's local units; both must be > 0.
  void SetSize(Vec2 size);
  Vec2 GetSize() const { return m_size; }

protected:
  b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def, Vec2 scale) const override;
  void RefitShape(b2Fixture& fixture, Vec2 scale) const override;

private:
  Vec2 m_size = {1, 1};
};
