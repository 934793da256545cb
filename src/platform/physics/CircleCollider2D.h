#pragma once
// A circle for physics (the balls). The world radius is the local radius times the larger of the
// object's two lossy scale factors.

#include "platform/physics/Collider2D.h"

class CircleCollider2D : public Collider2D
{
public:
  SORANO_COMPONENT(CircleCollider2D)

  /// Radius in the object's local units; must be > 0.
  void SetRadius(float radius);
  float GetRadius() const { return m_radius; }
  /// The radius in world units at the object's current scale.
  float GetWorldRadius() const;

protected:
  b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def, Vec2 scale) const override;
  void RefitShape(b2Fixture& fixture, Vec2 scale) const override;

private:
  float m_radius = 0.5f;
};
