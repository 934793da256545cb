#pragma once
// The play screen's UI layers as the field's transient objects need them: balls onto the ball
// layer, shots, barrage shots, EXP items and the heal orb onto the front layer. CanvasManager
// (windows/) fills it and plugs itself in as it wakes, before any ball or shot is taken.

#include "game/Slot.h"

class DisplayObject;

class FieldLayers : public Slot<FieldLayers>
{
public:
  /// Makes `t` a child of the ball layer, keeping its local values (set the position after).
  virtual void SetCanvas(DisplayObject* t) = 0;
  /// Makes `t` a child of the front layer, likewise.
  virtual void SetCanvasFw(DisplayObject* t) = 0;
  /// The ball layer's root: its scale on screen is the scale of every ball.
  virtual DisplayObject* GetCanvas() const = 0;

protected:
  ~FieldLayers() = default;
};
