#include "windows/CanvasManager.h"

#include "platform/layout/Layout.h"
#include "platform/scene/DisplayObject.h"

void CanvasManager::Awake()
{
  if (!RegisterInstance()) {
    return;
  }
  FieldLayers::PlugIn(this);
  DisplayObject* screen = Layout::GetScreenRoot();
  canvas = Layout::RequireObject(screen, "canvas");
  canvas_fw = Layout::RequireObject(screen, "canvas_fw");
  canvas_text = Layout::RequireObject(screen, "canvas_text");
  // Balls, shots, items and floating numbers move onto these layers in play: room for a busy
  // field's worth, so the move never allocates.
  for (DisplayObject* layer : {canvas, canvas_fw, canvas_text}) {
    layer->ReserveChildren(512);
  }
}

void CanvasManager::SetLayer(DisplayObject* t, DisplayObject* layer)
{
  // SetParent onto the same parent would still move the object to the top of its siblings.
  if (t->GetParent() == layer) {
    return;
  }
  t->SetParent(layer, false);
}

void CanvasManager::SetCanvas(DisplayObject* t)
{
  SetLayer(t, canvas);
}

void CanvasManager::SetCanvasFw(DisplayObject* t)
{
  SetLayer(t, canvas_fw);
}

void CanvasManager::SetCanvasText(DisplayObject* t)
{
  SetLayer(t, canvas_text);
}
