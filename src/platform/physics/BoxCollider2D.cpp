/*
 * Turns a local size and offset, times the object's scale, into a Box2D box for a new fixture, or
 * into a live one in place.
 */
#include "platform/physics/BoxCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {
constexpr float kSmallestHalfSize = 0.001f;

void Fit(b2PolygonShape& shape, Vec2 size, Vec2 offset, Vec2 scale)
{
  // Width 2 at scale -3 gives a half width of 3, so a mirrored object keeps a positive box.
  const float hx = std::max(std::fabs(size.x * scale.x) * 0.5f, kSmallestHalfSize);
  const float hy = std::max(std::fabs(size.y * scale.y) * 0.5f, kSmallestHalfSize);
  shape.SetAsBox(hx, hy, b2Vec2(offset.x * scale.x, offset.y * scale.y), 0.0f);
}
} // namespace

void BoxCollider2D::SetSize(Vec2 size)
{
  assert(size.x > 0.0f && size.y > 0.0f && "a box collider needs a positive width and height");
  m_size = size;
  MarkShapeChanged();
}

b2Fixture* BoxCollider2D::CreateFixture(b2Body& body, b2FixtureDef& def, Vec2 scale) const
{
  b2PolygonShape shape;
  Fit(shape, m_size, GetOffset(), scale);
  // Box2D clones the shape, so a local one will do.
  def.shape = &shape;
  return body.CreateFixture(&def);
}

void BoxCollider2D::RefitShape(b2Fixture& fixture, Vec2 scale) const
{
  Fit(*static_cast<b2PolygonShape*>(fixture.GetShape()), m_size, GetOffset(), scale);
}
