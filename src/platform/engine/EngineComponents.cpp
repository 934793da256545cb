/*
 * Fills the layout loader's table of component types, pairing each type name with the keys it
 * reads and a factory that adds the component to a display object and fills it from JSON. The
 * small helpers at the top forward to LayoutFields or build on it for the fields that several
 * types share. The factories write plain fields through Read, but go through setters for physics
 * bodies and collider settings. Optional values start from a default that is set before the read,
 * or are guarded by a find so that the component's own default survives.
 */
#include "platform/layout/Layout.h"

#include "platform/layout/LayoutFields.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/pool/SpriteEffect.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/Image.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RectMask.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/render/Trail.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

#include <nlohmann/json.hpp>

#include <string>

using nlohmann::json;

// The engine's own component types, as layout files name them, with the fields each reads.
namespace {
using PathPart = LayoutFields::Part;

// The noreturn mark lets ReadMaterial end on this call without returning a value, so the call
// below must never come back.
[[noreturn]] void Stop(const std::string& what)
{
  LayoutFields::Fail(what);
}

// T is deduced from the target field, so changing a component field's type also changes what its
// JSON key is read as.
template <class T> void Read(const json& fields, const char* key, T& out)
{
  LayoutFields::Read(fields, key, out);
}

void ReadColorField(const json& fields, const char* key, Color& out)
{
  LayoutFields::ReadColorField(fields, key, out);
}

Color ReadColor(const json& v)
{
  return LayoutFields::ReadColor(v);
}

// With number_ok left false, callers here ask for the strict form; none of them passes true.
Vec2 ReadVec2(const json& v, const char* key, bool number_ok = false)
{
  return LayoutFields::ReadVec2(v, key, number_ok);
}

// Takes the Graphic base, so Image, Text, ParticleEffect and Trail share these two keys. Each of
// them must also list "color" and "raycast" among its own keys.
void ReadGraphic(const json& f, Graphic* g)
{
  ReadColorField(f, "color", g->color);
  Read(f, "raycast", g->raycast_target);
}

// A missing key and a value that is not a string both end in an empty Sprite without an error.
// Only a string reaches Resources::LoadSprite.
Sprite ReadSprite(const json& f, const char* key = "sprite")
{
  if (auto it = f.find(key); it != f.end() && it->is_string()) {
    return Resources::LoadSprite(it->get<std::string>());
  }
  return {};
}

// The caller passes the fallback because the default differs by type: Image uses normal,
// ParticleEffect uses additive. An empty string counts as no choice and also gives the fallback,
// while an unknown word stops the load instead of drawing with a wrong material.
eMaterial ReadMaterial(const json& f, eMaterial fallback)
{
  std::string m;
  Read(f, "material", m);
  if (m.empty()) {
    return fallback;
  }
  if (m == "normal") {
    return eMaterial::TYPE_NORMAL;
  }
  if (m == "white") {
    return eMaterial::TYPE_WHITE;
  }
  if (m == "additive") {
    return eMaterial::TYPE_ADDITIVE;
  }
  Stop("unknown material \"" + m + "\"");
}

} // namespace

// Each key list names exactly the keys its factory reads, so a new Read needs its key added to the
// list as well. JSON keys and fields often differ in name, as with "fill" and fill_amount, and
// layout files depend on the JSON spelling.
void Layout::RegisterEngineComponents()
{
  RegisterComponent(
      "Image",
      {"color", "raycast", "sprite", "material", "preserve_aspect", "slice", "fill", "native_size", "native_scale"},
      [](DisplayObject* o, const json& f) -> Component* {
        auto* c = o->AddComponent<Image>();
        ReadGraphic(f, c);
        c->sprite = ReadSprite(f);
        c->material = ReadMaterial(f, eMaterial::TYPE_NORMAL);
        Read(f, "preserve_aspect", c->preserve_aspect);
        Read(f, "slice", c->slice_border);
        Read(f, "fill", c->fill_amount);
        // native_scale is looked at only when native_size is true; alone it changes nothing. With
        // native_size true and native_scale 0.5 the call is SetNativeSize(0.5), and without a
        // scale it starts from 1. The call stays last so that the sprite and slice border are
        // already set.
        bool native = false;
        Read(f, "native_size", native);
        if (native) {
          float scale = 1.0f;
          Read(f, "native_scale", scale);
          c->SetNativeSize(scale);
        }
        return c;
      });
  RegisterComponent("Text",
                    {"color", "raycast", "text", "size", "font", "rich", "line_spacing", "vertical_center", "wrap",
                     "outline", "outline_width", "min_px", "align", "gradient"},
                    [](DisplayObject* o, const json& f) -> Component* {
                      auto* c = o->AddComponent<Text>();
                      ReadGraphic(f, c);
                      Read(f, "text", c->text);
                      Read(f, "size", c->font_size);
                      Read(f, "font", c->font);
                      Read(f, "rich", c->rich_text);
                      Read(f, "line_spacing", c->line_spacing);
                      Read(f, "vertical_center", c->vertical_center);
                      Read(f, "wrap", c->wrap);
                      ReadColorField(f, "outline", c->outline_color);
                      Read(f, "outline_width", c->outline_width);
                      Read(f, "min_px", c->min_pixel_size);
                      // Only "left" and "right" are compared, so "center" and any unknown word
                      // alike give centred text. Unlike a bad material, a misspelt alignment does
                      // not stop the load.
                      std::string align = "center";
                      Read(f, "align", align);
                      c->alignment = align == "left"    ? eTextAlign::TYPE_LEFT
                                     : align == "right" ? eTextAlign::TYPE_RIGHT
                                                        : eTextAlign::TYPE_CENTER;
                      // Without the key SetGradient is not called at all. A present key must hold
                      // an array of exactly four, so null or three colours end in Stop.
                      if (auto g = f.find("gradient"); g != f.end()) {
                        // Kept as a named variable so that it lives to the end of the block,
                        // covering both the Stop and the four ReadColor calls. An unnamed
                        // temporary would be gone before them.
                        PathPart part("gradient");
                        if (!g->is_array() || g->size() != 4) {
                          Stop("needs four colours (top-left, top-right, bottom-left, bottom-right), not " + g->dump());
                        }
                        // The order of the array is the order of the corners: index 0 is top-left,
                        // 1 top-right, 2 bottom-left and 3 bottom-right. C++ does not fix which
                        // argument is evaluated first, so with two bad colours either may be the
                        // one reported.
                        c->SetGradient(ReadColor((*g)[0]), ReadColor((*g)[1]), ReadColor((*g)[2]), ReadColor((*g)[3]));
                      }
                      return c;
                    });
  RegisterComponent("Button", {"interactable", "pressed_scale"}, [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<Button>();
    Read(f, "interactable", c->interactable);
    Read(f, "pressed_scale", c->pressed_scale);
    return c;
  });
  // The range and the value are written as separate fields, so the order of the keys in the JSON
  // object has no effect.
  RegisterComponent("Slider", {"min", "max", "value", "whole_numbers"},
                    [](DisplayObject* o, const json& f) -> Component* {
                      auto* c = o->AddComponent<Slider>();
                      Read(f, "min", c->min_value);
                      Read(f, "max", c->max_value);
                      Read(f, "value", c->value);
                      Read(f, "whole_numbers", c->whole_numbers);
                      return c;
                    });
  RegisterComponent("Toggle", {"is_on"}, [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<Toggle>();
    Read(f, "is_on", c->is_on);
    return c;
  });
  RegisterComponent("InputField", {"character_limit", "text"}, [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<InputField>();
    Read(f, "character_limit", c->character_limit);
    Read(f, "text", c->text);
    return c;
  });
  // An empty key list and an unnamed JSON parameter mark a component with nothing to configure.
  // RectMask and PointerEvents follow the same pattern.
  RegisterComponent("ScrollView", {},
                    [](DisplayObject* o, const json&) -> Component* { return o->AddComponent<ScrollView>(); });
  RegisterComponent("RectMask", {},
                    [](DisplayObject* o, const json&) -> Component* { return o->AddComponent<RectMask>(); });
  RegisterComponent("CanvasGroup", {"alpha", "interactable"}, [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<CanvasGroup>();
    Read(f, "alpha", c->alpha);
    Read(f, "interactable", c->interactable);
    return c;
  });
  RegisterComponent("CanvasScaler", {"reference", "match"}, [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<CanvasScaler>();
    // Guarded by find because ReadVec2 returns a value instead of filling a target. Without the
    // key, reference_resolution keeps the component's own default.
    if (auto it = f.find("reference"); it != f.end()) {
      c->reference_resolution = ReadVec2(*it, "reference");
    }
    Read(f, "match", c->match_width_or_height);
    return c;
  });
  RegisterComponent("PointerEvents", {},
                    [](DisplayObject* o, const json&) -> Component* { return o->AddComponent<PointerEvents>(); });
  // Several keys are shorter than their fields: "burst" sets burst_count, "rate" emission_rate and
  // "size" start_size. "end_size" goes to end_size_factor, a factor and not a size of its own.
  RegisterComponent("ParticleEffect",
                    {"color", "raycast", "sprite", "material", "max_particles", "burst", "rate", "duration", "loop",
                     "play_on_awake", "lifetime", "speed_min", "speed_max", "size", "end_size", "spread", "gravity",
                     "end_color"},
                    [](DisplayObject* o, const json& f) -> Component* {
                      auto* c = o->AddComponent<ParticleEffect>();
                      ReadGraphic(f, c);
                      c->sprite = ReadSprite(f);
                      // Particles without a material are additive, where an Image would be normal.
                      c->material = ReadMaterial(f, eMaterial::TYPE_ADDITIVE);
                      Read(f, "max_particles", c->max_particles);
                      Read(f, "burst", c->burst_count);
                      Read(f, "rate", c->emission_rate);
                      Read(f, "duration", c->duration);
                      Read(f, "loop", c->loop);
                      Read(f, "play_on_awake", c->play_on_awake);
                      Read(f, "lifetime", c->lifetime);
                      Read(f, "speed_min", c->start_speed_min);
                      Read(f, "speed_max", c->start_speed_max);
                      Read(f, "size", c->start_size);
                      Read(f, "end_size", c->end_size_factor);
                      Read(f, "spread", c->spread_degrees);
                      Read(f, "gravity", c->gravity);
                      ReadColorField(f, "end_color", c->end_color);
                      return c;
                    });
  RegisterComponent("RigidBody2D",
                    {"body", "mass", "gravity_scale", "linear_damping", "angular_damping", "freeze_rotation", "bullet"},
                    [](DisplayObject* o, const json& f) -> Component* {
                      auto* c = o->AddComponent<RigidBody2D>();
                      // The body type is set on every load, even without the key. "static" and
                      // "kinematic" are matched exactly, and any other word gives a dynamic body.
                      std::string body = "dynamic";
                      Read(f, "body", body);
                      c->SetBodyType(body == "static"      ? eBodyType::TYPE_STATIC
                                     : body == "kinematic" ? eBodyType::TYPE_KINEMATIC
                                                           : eBodyType::TYPE_DYNAMIC);
                      // The four numbers go through setters, which Read cannot fill, so each is
                      // fetched only when its key exists and the body's own default stays
                      // otherwise. A string here makes the JSON library's get throw a type error.
                      if (auto it = f.find("mass"); it != f.end()) {
                        c->SetMass(it->get<float>());
                      }
                      if (auto it = f.find("gravity_scale"); it != f.end()) {
                        c->SetGravityScale(it->get<float>());
                      }
                      if (auto it = f.find("linear_damping"); it != f.end()) {
                        c->SetLinearDamping(it->get<float>());
                      }
                      if (auto it = f.find("angular_damping"); it != f.end()) {
                        c->SetAngularDamping(it->get<float>());
                      }
                      // Both switches are always handed to their setters, so a missing key means
                      // false whatever the component started with.
                      bool flag = false;
                      Read(f, "freeze_rotation", flag);
                      c->SetFreezeRotation(flag);
                      // The variable is shared, so it must be cleared between the two reads.
                      // Otherwise a body with freeze_rotation true and no "bullet" key could carry
                      // the true over into SetBullet.
                      flag = false;
                      Read(f, "bullet", flag);
                      c->SetBullet(flag);
                      return c;
                    });
  // The settings common to both collider shapes, taken through the Collider2D base. A missing
  // "trigger" is set to false, while a missing friction, restitution, density or offset leaves the
  // collider's own value untouched.
  auto read_collider = [](Collider2D* c, const json& f) {
    bool trigger = false;
    Read(f, "trigger", trigger);
    c->SetTrigger(trigger);
    if (auto it = f.find("friction"); it != f.end()) {
      c->SetFriction(it->get<float>());
    }
    if (auto it = f.find("restitution"); it != f.end()) {
      c->SetRestitution(it->get<float>());
    }
    if (auto it = f.find("density"); it != f.end()) {
      c->SetDensity(it->get<float>());
    }
    if (auto it = f.find("offset"); it != f.end()) {
      c->SetOffset(ReadVec2(*it, "offset"));
    }
    // Starts from the collider's current state, unlike trigger above, so a layout without the key
    // neither enables nor disables it.
    bool on = c->enabled;
    Read(f, "enabled", on);
    c->enabled = on;
  };
  RegisterComponent("CircleCollider2D",
                    {"trigger", "friction", "restitution", "density", "offset", "enabled", "radius"},
                    [read_collider](DisplayObject* o, const json& f) -> Component* {
                      auto* c = o->AddComponent<CircleCollider2D>();
                      if (auto it = f.find("radius"); it != f.end()) {
                        c->SetRadius(it->get<float>());
                      }
                      read_collider(c, f);
                      return c;
                    });
  RegisterComponent("BoxCollider2D", {"trigger", "friction", "restitution", "density", "offset", "enabled", "size"},
                    [read_collider](DisplayObject* o, const json& f) -> Component* {
                      auto* c = o->AddComponent<BoxCollider2D>();
                      // The size is a vector read by ReadVec2, whereas a circle's radius is a
                      // single number. The shape is set first, then the shared settings.
                      if (auto it = f.find("size"); it != f.end()) {
                        c->SetSize(ReadVec2(*it, "size"));
                      }
                      read_collider(c, f);
                      return c;
                    });
  // No key is required: each Read targets the component's own field directly, so whatever the
  // constructor put there is the starting value.
  RegisterComponent("SpriteEffect",
                    {"duration", "delay", "start_scale", "end_scale", "start_alpha", "end_alpha", "spin", "ease_out",
                     "return_to_pool"},
                    [](DisplayObject* o, const json& f) -> Component* {
                      auto* c = o->AddComponent<SpriteEffect>();
                      Read(f, "duration", c->duration);
                      Read(f, "delay", c->delay);
                      Read(f, "start_scale", c->start_scale);
                      Read(f, "end_scale", c->end_scale);
                      Read(f, "start_alpha", c->start_alpha);
                      Read(f, "end_alpha", c->end_alpha);
                      Read(f, "spin", c->spin);
                      Read(f, "ease_out", c->ease_out);
                      Read(f, "return_to_pool", c->return_to_pool);
                      return c;
                    });
  RegisterComponent("Trail", {"color", "raycast", "sprite", "time", "width"},
                    [](DisplayObject* o, const json& f) -> Component* {
                      auto* c = o->AddComponent<Trail>();
                      ReadGraphic(f, c);
                      c->sprite = ReadSprite(f);
                      Read(f, "time", c->time);
                      // The JSON "width" sets only start_width, the width at one end of the trail.
                      Read(f, "width", c->start_width);
                      return c;
                    });
}
