/*
 * Makes ripples from recycled objects. MakeCopy takes a spare below the holder or creates one and
 * gives it the source's look and place; Animate grows and fades it, and the end of the fade hands
 * it to the recycler. PrepareSpread stocks that same recycler ahead of time.
 */
#include "presentation/ImageExtension.h"

#include "platform/render/Image.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/ObjectRecycler.h"
#include "platform/tween/Tweens.h"

namespace {
ObjectRecycler& Copies()
{
  static ObjectRecycler copies;
  return copies;
}

// The ripple object, placed on the image and drawn above its new siblings. A finished ripple's
// object is used again.
DisplayObject* HolderOf(Image* img, bool parent)
{
  DisplayObject* source = img->GetObject();
  // With `parent` set, the image's object must itself have a parent, since that parent is
  // dereferenced.
  return parent ? source->GetParent()->GetParent() : source->GetParent();
}

Image* MakeCopy(Image* img, const char* name, bool parent)
{
  DisplayObject* source = img->GetObject();
  DisplayObject* holder = HolderOf(img, parent);
  DisplayObject* copy = Copies().TakeSpare(holder);
  Image* image = nullptr;
  if (copy == nullptr) {
    copy = DisplayObject::Create(name, holder);
    image = copy->AddComponent<Image>();
  } else {
    copy->SetName(name);
    image = copy->GetComponent<Image>();
  }
  RectLayout rect;
  rect.size_delta = source->GetRectSize();
  copy->SetRect(rect);
  // A used spare was left grown and faded, so rotation, scale and colour are all written again.
  copy->SetLocalRotation(0.0f);
  copy->SetLocalScale({1, 1, 1});
  copy->SetPosition(source->GetPosition());
  image->material = eMaterial::TYPE_NORMAL;
  image->sprite = img->sprite;
  image->color = img->color;
  image->raycast_target = false;
  return image;
}

void Animate(Image* image, float scale, float del_time)
{
  DisplayObject* copy = image->GetObject();
  Tweens::DOScale(copy, scale, del_time);
  // The callback carries an id instead of a pointer, because a copy can go away with its holder
  // before the fade ends.
  Tweens::DOFade(image, 0.0f, del_time).OnComplete([id = copy->GetId()] { Copies().Keep(id); });
}
} // namespace

void ImageExtension::SetAlpha(Image* img, float a)
{
  img->SetAlpha(a);
}

Tween ImageExtension::DoFadeFromTo(Image* img, float from, float to, float time)
{
  img->SetAlpha(from);
  return Tweens::DOFade(img, to, time);
}

void ImageExtension::Spread(Image* img, float scale, float del_time, bool parent, bool rotate)
{
  Image* image = MakeCopy(img, "Spread", parent);
  // MakeCopy sets the normal material; this puts the image's own back.
  image->material = img->material;
  Animate(image, scale, del_time);
  if (rotate) {
    Tweens::DORotate(image->GetObject(), -360.0f, del_time).SetRelative();
  }
}

void ImageExtension::SpreadPivot0(Image* img, float scale, float del_time, bool parent)
{
  Image* image = MakeCopy(img, "SpreadXY", parent);
  DisplayObject* copy = image->GetObject();
  const Vec3 p = copy->GetLocalPosition();
  // A picture 80 high raises the copy by 40, from the bottom edge to the centre.
  copy->SetLocalPosition({p.x, p.y + img->GetObject()->GetRectSize().y * 0.5f, p.z});
  Animate(image, scale, del_time);
}

void ImageExtension::PrepareSpread(Image* img, bool parent, int count)
{
  DisplayObject* holder = HolderOf(img, parent);
  for (int i = 0; i < count; ++i) {
    // The name is provisional: MakeCopy renames a spare when it takes it.
    DisplayObject* copy = DisplayObject::Create("Spread", holder);
    Image* image = copy->AddComponent<Image>();
    image->raycast_target = false;
    Copies().Keep(copy->GetId());
  }
}
