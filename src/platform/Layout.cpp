/*
 * Turns JSON layout descriptions into trees of display objects with their components attached.
 * Build is the recursive core: it creates a node's object, applies its placement, hands each
 * component entry to the factory registered for its type, builds the children beneath it and sets
 * the active flag last. Factories, templates and bind errors live in tables shared by the whole
 * program, so RegisterEngineComponents must run before a layout naming those types is built, and
 * templates must be loaded before Instantiate can find them. Errors travel up a build as
 * LayoutError, gathering node names on the way; LoadFile and Instantiate log a failed build and
 * return null, while RequireObject records its error and throws.
 */
#include "platform/Layout.h"

#include "platform/BoxCollider2D.h"
#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/CanvasScaler.h"
#include "platform/CircleCollider2D.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/ParticleEffect.h"
#include "platform/Paths.h"
#include "platform/PointerEvents.h"
#include "platform/RectMask.h"
#include "platform/Resources.h"
#include "platform/RigidBody2D.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"
#include "platform/SpriteEffect.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "platform/Trail.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_map>

using nlohmann::json;

namespace {
// Being a function-level static, the table is constructed on the first call, so registering a type
// works even during the static initialisation of another source file.
std::unordered_map<std::string, Layout::Factory>& Factories()
{
  static std::unordered_map<std::string, Layout::Factory> factories;
  return factories;
}

// Holds the JSON of each template, not built objects; Instantiate runs Build on it afresh every
// time.
std::unordered_map<std::string, json>& Templates()
{
  static std::unordered_map<std::string, json> templates;
  return templates;
}

std::vector<std::string>& BindErrors()
{
  static std::vector<std::string> errors;
  return errors;
}

// A single number fills both axes, so 2 gives {2, 2}; an array uses its first two entries. Any
// other shape quietly yields the fallback, but an array entry that is not a number throws a json
// exception.
Vec2 ReadVec2(const json& v, Vec2 fallback)
{
  if (v.is_number()) {
    const float s = v.get<float>();
    return {s, s};
  }
  if (v.is_array() && v.size() >= 2) {
    return {v[0].get<float>(), v[1].get<float>()};
  }
  return fallback;
}

// Expects a hexadecimal digit. The order of the tests matters: in ASCII lower-case letters lie
// above upper-case ones, and those above digits, so 'f' and 'F' both give 15 and '7' gives 7.
int Hex(char c)
{
  return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0';
}

// Array channels are used as they stand, with alpha 1 when only three are given. A string must be
// # plus six or eight digits, otherwise it throws so that a typing mistake is reported; values of
// other types, and arrays that are too short, give the fallback.
Color ReadColor(const json& v, Color fallback)
{
  if (v.is_array() && v.size() >= 3) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() >= 4 ? v[3].get<float>() : 1.0f};
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // The index counts from the '#', so red starts at 1, green at 3 and blue at 5. For
      // "#1A8000", byte(1) is 1 * 16 + 10 = 26.
      auto byte = [&](size_t i) { return Hex(s[i]) * 16 + Hex(s[i + 1]); };
      return Color::Bytes(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
    }
    throw LayoutError("bad colour \"" + s + "\" (use #RRGGBB or [r, g, b, a])");
  }
  return fallback;
}

// A missing key leaves `out` untouched, which is how a component keeps its own default for a field
// the layout omits. A value of the wrong type throws a json exception, which Build reports under
// the node's name.
template <class T> void Read(const json& fields, const char* key, T& out)
{
  if (auto it = fields.find(key); it != fields.end()) {
    out = it->get<T>();
  }
}

// The current colour doubles as the default, both for a missing key and for a value ReadColor does
// not recognise.
void ReadColorField(const json& fields, const char* key, Color& out)
{
  if (auto it = fields.find(key); it != fields.end()) {
    out = ReadColor(*it, out);
  }
}

void ReadGraphic(const json& f, Graphic* g)
{
  ReadColorField(f, "color", g->color);
  Read(f, "raycast", g->raycast_target);
}

// A missing key or a value that is not a string (null, for instance) gives a default-constructed
// Sprite without an error.
Sprite ReadSprite(const json& f, const char* key = "sprite")
{
  if (auto it = f.find(key); it != f.end() && it->is_string()) {
    return Resources::LoadSprite(it->get<std::string>());
  }
  return {};
}

// The caller supplies the default because it differs by component: Image falls back to normal,
// ParticleEffect to additive. An empty string counts as absent; an unknown name throws.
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
  throw LayoutError("unknown material \"" + m + "\"");
}

// The vertical axis runs from 0 at the bottom to 1 at the top. Equal minimum and maximum pin an
// axis to a point, different ones stretch it: "top-stretch" is {0, 1} to {1, 1}, stretched in x
// and fixed in y.
void ApplyAnchorPreset(const std::string& preset, RectLayout& r)
{
  struct Preset
  {
    const char* name;
    Vec2 min, max;
  };
  static const Preset presets[] = {
      {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},
      {"top", {0.5f, 1}, {0.5f, 1}},
      {"bottom", {0.5f, 0}, {0.5f, 0}},
      {"left", {0, 0.5f}, {0, 0.5f}},
      {"right", {1, 0.5f}, {1, 0.5f}},
      {"top-left", {0, 1}, {0, 1}},
      {"top-right", {1, 1}, {1, 1}},
      {"bottom-left", {0, 0}, {0, 0}},
      {"bottom-right", {1, 0}, {1, 0}},
      {"stretch", {0, 0}, {1, 1}},
      {"top-stretch", {0, 1}, {1, 1}},
      {"bottom-stretch", {0, 0}, {1, 0}},
      {"middle-stretch", {0, 0.5f}, {1, 0.5f}},
      {"center-stretch-y", {0.5f, 0}, {0.5f, 1}},
  };
  for (const Preset& p : presets) {
    if (preset == p.name) {
      r.anchor_min = p.min;
      r.anchor_max = p.max;
      return;
    }
  }
  throw LayoutError("unknown anchor \"" + preset + "\"");
}

// The order matters: the preset comes first so that anchor_min and anchor_max can override part of
// it, and the default size is chosen only once the anchors are final. Starting from a fresh
// RectLayout, omitted keys keep that type's defaults.
void ReadRect(const json& v, DisplayObject* object)
{
  RectLayout r;
  if (auto it = v.find("anchor"); it != v.end()) {
    ApplyAnchorPreset(it->get<std::string>(), r);
  }
  if (auto it = v.find("anchor_min"); it != v.end()) {
    r.anchor_min = ReadVec2(*it, r.anchor_min);
  }
  if (auto it = v.find("anchor_max"); it != v.end()) {
    r.anchor_max = ReadVec2(*it, r.anchor_max);
  }
  // A stretched axis defaults to no extra size; a fixed axis to 100 units.
  r.size_delta = {r.anchor_min.x != r.anchor_max.x ? 0.0f : 100.0f, r.anchor_min.y != r.anchor_max.y ? 0.0f : 100.0f};
  // An explicit size replaces the default on both axes. With "top-stretch" and no size the result
  // is {0, 100}; with "size": 50 it is {50, 50}, the stretched axis included.
  if (auto it = v.find("size"); it != v.end()) {
    r.size_delta = ReadVec2(*it, r.size_delta);
  }
  if (auto it = v.find("pivot"); it != v.end()) {
    r.pivot = ReadVec2(*it, r.pivot);
  }
  object->SetRect(r);
}

// The whole entry goes to the factory, so a component's settings sit beside its "type" key. A
// missing "type" throws a json exception from at().
void BuildComponent(DisplayObject* object, const json& fields)
{
  const std::string type = fields.at("type").get<std::string>();
  auto it = Factories().find(type);
  if (it == Factories().end()) {
    throw LayoutError("unknown component type \"" + type + "\"");
  }
  it->second(object, fields);
}
} // namespace

// Registering a type name again replaces the earlier factory.
void Layout::RegisterComponent(const std::string& type, Factory factory)
{
  Factories()[type] = std::move(factory);
}

// Each factory adds its component and then overwrites just the fields its entry contains. Key
// names belong to the component: "size" is the font size in Text, the starting size in
// ParticleEffect and the box dimensions in BoxCollider2D.
void Layout::RegisterEngineComponents()
{
  RegisterComponent("Image", [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<Image>();
    ReadGraphic(f, c);
    c->sprite = ReadSprite(f);
    c->material = ReadMaterial(f, eMaterial::TYPE_NORMAL);
    Read(f, "preserve_aspect", c->preserve_aspect);
    Read(f, "slice", c->slice_border);
    Read(f, "fill", c->fill_amount);
    bool native = false;
    Read(f, "native_size", native);
    // The sprite was assigned above, before this call. "native_scale" has an effect only together
    // with "native_size": true.
    if (native) {
      float scale = 1.0f;
      Read(f, "native_scale", scale);
      c->SetNativeSize(scale);
    }
    return c;
  });
  RegisterComponent("Text", [](DisplayObject* o, const json& f) -> Component* {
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
    std::string align = "center";
    Read(f, "align", align);
    // Any value other than "left" or "right" centres the text, without the error an unknown
    // material raises.
    c->alignment = align == "left"    ? eTextAlign::TYPE_LEFT
                   : align == "right" ? eTextAlign::TYPE_RIGHT
                                      : eTextAlign::TYPE_CENTER;
    // Exactly four colours are needed; with another count the gradient is skipped and the plain
    // colour stays.
    if (auto g = f.find("gradient"); g != f.end() && g->is_array() && g->size() == 4) {
      c->SetGradient(ReadColor((*g)[0], {}), ReadColor((*g)[1], {}), ReadColor((*g)[2], {}), ReadColor((*g)[3], {}));
    }
    return c;
  });
  RegisterComponent("Button", [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<Button>();
    Read(f, "interactable", c->interactable);
    Read(f, "pressed_scale", c->pressed_scale);
    return c;
  });
  RegisterComponent("Slider", [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<Slider>();
    Read(f, "min", c->min_value);
    Read(f, "max", c->max_value);
    Read(f, "value", c->value);
    Read(f, "whole_numbers", c->whole_numbers);
    return c;
  });
  RegisterComponent("Toggle", [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<Toggle>();
    Read(f, "is_on", c->is_on);
    return c;
  });
  RegisterComponent("InputField", [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<InputField>();
    Read(f, "character_limit", c->character_limit);
    Read(f, "text", c->text);
    return c;
  });
  RegisterComponent("ScrollView",
                    [](DisplayObject* o, const json&) -> Component* { return o->AddComponent<ScrollView>(); });
  RegisterComponent("RectMask",
                    [](DisplayObject* o, const json&) -> Component* { return o->AddComponent<RectMask>(); });
  RegisterComponent("CanvasGroup", [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<CanvasGroup>();
    Read(f, "alpha", c->alpha);
    Read(f, "interactable", c->interactable);
    return c;
  });
  RegisterComponent("CanvasScaler", [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<CanvasScaler>();
    if (auto it = f.find("reference"); it != f.end()) {
      c->reference_resolution = ReadVec2(*it, c->reference_resolution);
    }
    Read(f, "match", c->match_width_or_height);
    return c;
  });
  RegisterComponent("PointerEvents",
                    [](DisplayObject* o, const json&) -> Component* { return o->AddComponent<PointerEvents>(); });
  RegisterComponent("ParticleEffect", [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<ParticleEffect>();
    ReadGraphic(f, c);
    c->sprite = ReadSprite(f);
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
  RegisterComponent("RigidBody2D", [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<RigidBody2D>();
    std::string body = "dynamic";
    Read(f, "body", body);
    // Any other text, or no "body" key, makes the body dynamic.
    c->SetBodyType(body == "static"      ? eBodyType::TYPE_STATIC
                   : body == "kinematic" ? eBodyType::TYPE_KINEMATIC
                                         : eBodyType::TYPE_DYNAMIC);
    // The optional physics values go through setters, so each is called only when its key is
    // present and the body otherwise keeps its own default.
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
    bool flag = false;
    Read(f, "freeze_rotation", flag);
    c->SetFreezeRotation(flag);
    // Read leaves the variable alone when the key is missing, so without this reset
    // "freeze_rotation": true would also switch "bullet" on.
    flag = false;
    Read(f, "bullet", flag);
    c->SetBullet(flag);
    return c;
  });
  // Settings common to both collider shapes. The trigger flag is set in every case, false when
  // absent; the others change only when given.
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
      c->SetOffset(ReadVec2(*it, {0, 0}));
    }
    Read(f, "enabled", c->enabled);
  };
  // The helper is captured by copy because this factory stays in the table after
  // RegisterEngineComponents has returned, when a reference to the local would dangle.
  RegisterComponent("CircleCollider2D", [read_collider](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<CircleCollider2D>();
    if (auto it = f.find("radius"); it != f.end()) {
      c->SetRadius(it->get<float>());
    }
    read_collider(c, f);
    return c;
  });
  RegisterComponent("BoxCollider2D", [read_collider](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<BoxCollider2D>();
    if (auto it = f.find("size"); it != f.end()) {
      c->SetSize(ReadVec2(*it, {1, 1}));
    }
    read_collider(c, f);
    return c;
  });
  RegisterComponent("SpriteEffect", [](DisplayObject* o, const json& f) -> Component* {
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
  RegisterComponent("Trail", [](DisplayObject* o, const json& f) -> Component* {
    auto* c = o->AddComponent<Trail>();
    ReadGraphic(f, c);
    c->sprite = ReadSprite(f);
    Read(f, "time", c->time);
    Read(f, "width", c->start_width);
    return c;
  });
}

namespace {
// Unlike LoadFile this throws, so a broken include fails the build that asked for it and the
// message names the included file.
json ReadJsonFile(const std::string& asset_path)
{
  std::ifstream in(Paths::Asset(asset_path));
  if (!in) {
    throw LayoutError("file missing: " + Paths::Asset(asset_path));
  }
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw LayoutError(asset_path + ": " + e.what());
  }
}
} // namespace

// Builds one node and everything below it. On success the new object is returned attached to
// `parent`; on failure it is destroyed again and the exception continues to the caller.
DisplayObject* Layout::Build(const json& node, DisplayObject* parent)
{
  if (node.is_object() && node.contains("include")) {
    json included = ReadJsonFile(node.at("include").get<std::string>());
    // Only these three keys of the including node override the file's root; its other keys are
    // ignored. If the included file is itself an include, the overrides are carried along to the
    // next one.
    for (const char* key : {"name", "position", "active"}) {
      if (node.contains(key)) {
        included[key] = node.at(key);
      }
    }
    return Build(included, parent);
  }
  // Checked before anything is created, so this failure leaves no object to remove.
  if (!node.is_object() || !node.contains("name")) {
    throw LayoutError("a node needs a \"name\"");
  }
  const std::string name = node.at("name").get<std::string>();
  DisplayObject* object = DisplayObject::Create(name, parent);
  try {
    if (auto it = node.find("tag"); it != node.end()) {
      object->SetTag(it->get<std::string>());
    }
    if (auto it = node.find("rect"); it != node.end()) {
      ReadRect(*it, object);
    }
    if (auto it = node.find("position"); it != node.end()) {
      const Vec2 p = ReadVec2(*it, {0, 0});
      object->SetLocalPosition({p.x, p.y, 0});
    }
    if (auto it = node.find("rotation"); it != node.end()) {
      object->SetLocalRotation(it->get<float>());
    }
    if (auto it = node.find("scale"); it != node.end()) {
      const Vec2 s = ReadVec2(*it, {1, 1});
      object->SetLocalScale({s.x, s.y, 1});
    }
    if (auto it = node.find("components"); it != node.end()) {
      for (const json& c : *it) {
        BuildComponent(object, c);
      }
    }
    if (auto it = node.find("children"); it != node.end()) {
      for (const json& child : *it) {
        Build(child, object);
      }
    }
    // Applied after the components and children exist, so a node marked inactive is still built
    // completely.
    if (auto it = node.find("active"); it != node.end()) {
      object->SetActive(it->get<bool>());
    }
  } catch (const json::exception& e) {
    // Nested failures clean up from the inside out: the child's call destroys the child before its
    // error reaches the parent's handler.
    DisplayObject::Destroy(object);
    throw LayoutError("\"" + name + "\": " + e.what());
  } catch (const LayoutError& e) {
    DisplayObject::Destroy(object);
    // Each level puts its own name in front, giving a path. An unknown type in "Icon" under
    // "Panel" reads "Panel" > "Icon" > unknown component type. A throw from the json handler above
    // does not enter this one, so no level adds its name twice.
    throw LayoutError("\"" + name + "\" > " + e.what());
  }
  return object;
}

// A missing or unreadable file is logged and gives null, so callers must test the result.
DisplayObject* Layout::LoadFile(const std::string& asset_path, DisplayObject* parent)
{
  std::ifstream in(Paths::Asset(asset_path));
  if (!in) {
    Log::Error("レイアウトファイルがありません: " + Paths::Asset(asset_path));
    return nullptr;
  }
  try {
    const json root = json::parse(in);
    return Build(root, parent);
  } catch (const std::exception& e) {
    Log::Error("レイアウトファイルが読めません: " + asset_path + ": " + e.what());
    return nullptr;
  }
}

// Only stores the nodes; a mistake inside a template, such as an unknown component type, shows up
// when it is instantiated. Entries stored before a failure stay in the table.
bool Layout::LoadTemplates(const std::string& asset_path)
{
  std::ifstream in(Paths::Asset(asset_path));
  if (!in) {
    Log::Error("テンプレートファイルがありません: " + Paths::Asset(asset_path));
    return false;
  }
  try {
    const json root = json::parse(in);
    for (const auto& [name, node] : root.at("templates").items()) {
      json copy = node;
      // The key in "templates" becomes the object's name, replacing any "name" in the node. A
      // template consisting of an include passes this name on to the included root.
      copy["name"] = name;
      Templates()[name] = std::move(copy);
    }
    return true;
  } catch (const std::exception& e) {
    Log::Error("テンプレートファイルが読めません: " + asset_path + ": " + e.what());
    return false;
  }
}

bool Layout::LoadTemplateFolder(const std::string& asset_folder)
{
  // With the error code, a folder that cannot be opened gives an empty loop and the check below
  // instead of an exception.
  std::error_code ec;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(Paths::Asset(asset_folder), ec)) {
    if (entry.path().extension() == ".json") {
      files.push_back(entry.path().filename().string());
    }
  }
  if (ec) {
    Log::Error("テンプレートのフォルダがありません: " + Paths::Asset(asset_folder));
    return false;
  }
  // Directory order is unspecified. Sorting makes the outcome repeatable when two files define the
  // same template: the later file name wins.
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const std::string& f : files) {
    // LoadTemplates stands on the left of && so that the remaining files are still loaded after
    // one has failed.
    ok = LoadTemplates(asset_folder + "/" + f) && ok;
  }
  return ok;
}

bool Layout::HasTemplate(const std::string& name)
{
  return Templates().count(name) != 0;
}

// Null means either an unknown name, which is not logged, or a failed build, which is; HasTemplate
// tells the two apart.
DisplayObject* Layout::Instantiate(const std::string& template_name, DisplayObject* parent)
{
  auto it = Templates().find(template_name);
  if (it == Templates().end()) {
    return nullptr;
  }
  try {
    return Build(it->second, parent);
  } catch (const LayoutError& e) {
    Log::Error("テンプレート \"" + template_name + "\" が作れません: " + e.what());
    return nullptr;
  }
}

// The root itself counts as a match before its descendants are searched. A null root is treated as
// a missing element, and since Fail throws, a returned pointer is never null.
DisplayObject* Layout::RequireObject(DisplayObject* root, const std::string& name)
{
  DisplayObject* object = root != nullptr ? (root->GetName() == name ? root : root->FindDeep(name)) : nullptr;
  if (object == nullptr) {
    Fail("レイアウトの要素 \"" + name + "\" がありません (layout element \"" + name + "\" is missing)");
  }
  return object;
}

namespace {
// An id is kept instead of a pointer, so each GetScreenRoot call looks the object up again through
// Resolve.
ObjectId g_screen_root;
} // namespace

DisplayObject* Layout::GetScreenRoot()
{
  return DisplayObject::Resolve(g_screen_root);
}

void Layout::SetScreenRoot(DisplayObject* root)
{
  g_screen_root = root != nullptr ? root->GetId() : ObjectId{};
}

// Returns the live list, which grows with each Fail and is emptied by ClearBindErrors; copy it to
// keep the messages.
const std::vector<std::string>& Layout::GetBindErrors()
{
  return BindErrors();
}

void Layout::ClearBindErrors()
{
  BindErrors().clear();
}

// The message is recorded before the throw, so it remains in the list even if a caller swallows
// the exception.
void Layout::Fail(const std::string& message)
{
  BindErrors().push_back(message);
  throw LayoutError(message);
}
