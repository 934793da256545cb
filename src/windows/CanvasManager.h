#pragma once
// The three UI layers of the play screen: the ball layer (every ball), the front layer (shots,
// barrage shots, EXP items, the heal orb) and the text layer (floating texts). Objects taken
// from the pool are moved onto their layer here; the layer roots come from the screen layout
// (elements "canvas", "canvas_fw", "canvas_text") and live as long as the screen.

#include "game/FieldLayers.h"
#include "platform/scene/Manager.h"

class DisplayObject;

class CanvasManager : public Manager<CanvasManager>, public FieldLayers
{
public:
  SORANO_COMPONENT(CanvasManager)

  /// Registers the single instance and binds the three layers from the screen layout.
  void Awake() override;

  /// Makes `t` a child of that layer, keeping its local position, rotation and scale (not its
  /// world position: set the position after the call). Nothing at all happens when `t` already
  /// is a child of that layer, not even a change of its sibling order.
  void SetCanvas(DisplayObject* t) override;
  void SetCanvasFw(DisplayObject* t) override;
  void SetCanvasText(DisplayObject* t);

  /// The layers' roots, for as long as the screen lives.
  DisplayObject* GetCanvas() const override { return canvas; }
  DisplayObject* GetCanvasFw() const { return canvas_fw; }
  DisplayObject* GetCanvasText() const { return canvas_text; }

  DisplayObject* canvas = nullptr;      ///< ball layer
  DisplayObject* canvas_fw = nullptr;   ///< front layer
  DisplayObject* canvas_text = nullptr; ///< text layer

private:
  static void SetLayer(DisplayObject* t, DisplayObject* layer);
};
