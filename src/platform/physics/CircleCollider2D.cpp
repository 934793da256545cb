/*
 * Gives Box2D a circle from a local radius, offset and scale, first as a new fixture, later by
 * changing that fixture in place.
 */
#include "platform/physics/CircleCollider2D.h"

#include "platform/scene/DisplayObject.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {
// A ball scaled to nothing still needs a shape Box2D can handle.
constexpr float kSmallestRadius = 0.001f;

void Fit(b2CircleShape& shape, float radius, Vec2 offset, Vec2 scale)
{
  // A circle cannot stretch, so the larger factor wins: radius 0.5 at scale (2, -3) gives 1.5.
  shape.m_radius = std::max(radius * std::max(std::fabs(scale.x), std::fabs(scale.y)), kSmallestRadius);
  shape.m_p.Set(offset.x * scale.x, offset.y * scale.y);
}
} // namespace

void CircleCollider2D::SetRadius(float radius)
{
  assert(radius > 0.0f && "a circle collider's radius must be positive");
  m_radius = radius;
  MarkShapeChanged();
}

float CircleCollider2D::GetWorldRadius() const
{
  const Vec2 scale = GetObject()->GetLossyScale();
  // No lower limit here: at scale 0 this returns 0 while the fixture keeps kSmallestRadius.
  return m_radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

b2Fixture* CircleCollider2D::CreateFixture(b2Body& body, b2FixtureDef& def, Vec2 scale) const
{
  b2CircleShape shape;
  Fit(shape, m_radius, GetOffset(), scale);
  def.shape = &shape;
  return body.CreateFixture(&def);
}

void CircleCollider2D::RefitShape(b2Fixture& fixture, Vec2 scale) const
{
  // The cast holds because CreateFixture makes only circles.
  Fit(*static_cast<b2CircleShape*>(fixture.GetShape()), m_radius, GetOffset(), scale);
}
