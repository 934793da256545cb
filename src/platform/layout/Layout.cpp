/*
 * Turns JSON node trees into display objects, with components made by factories registered by type
 * name. Files and JSON from code are built directly, while templates are checked when loaded,
 * stored as JSON and built on each Instantiate. Component types must therefore be registered
 * before either happens. All readers share a stack of locations, from which Stop makes the file
 * and node path in a LayoutError. The file and template loaders log such an error and return null
 * or false; Build lets it reach the caller.
 */
#include "platform/layout/Layout.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/layout/LayoutFields.h"
#include "platform/scene/DisplayObject.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_map>

using nlohmann::json;

namespace {
struct Registration
{
  Layout::Factory factory;
  std::vector<std::string> fields; // every key the type reads, besides "type"
};

// Built on first use, so components can register while static objects are still being initialised.
std::unordered_map<std::string, Registration>& Factories()
{
  static std::unordered_map<std::string, Registration> factories;
  return factories;
}

// Where the build is: the files being read (includes nest) and the node path in the innermost.
struct Location
{
  // The asset path, which is also what the cycle check compares; empty for JSON from code.
  std::string file;
  std::vector<std::string> path;
};

std::vector<Location>& Locations()
{
  static std::vector<Location> locations;
  return locations;
}

// Gives a prefix such as "ui/a.json: root/button/rect: ", naming the innermost file alone. With no
// location open it is empty.
std::string Where()
{
  const auto& stack = Locations();
  if (stack.empty()) {
    return {};
  }
  const Location& here = stack.back();
  std::string where = here.file.empty() ? "(layout)" : here.file;
  where += ": ";
  for (size_t i = 0; i < here.path.size(); ++i) {
    where += (i == 0 ? "" : "/") + here.path[i];
  }
  return where + ": ";
}

/// Stops the build with a message naming the file and the node path.
[[noreturn]] void Stop(const std::string& what)
{
  // The text is made before the throw, since unwinding removes the path parts it is made from.
  throw LayoutError(Where() + what);
}

/// Keeps the path while a node (or a component, or a field) is read.
class PathPart
{
public:
  // Needs an open location. The destructor takes the part off again on a throw as well, and
  // copying is barred because each copy would remove one part more.
  explicit PathPart(std::string part) { Locations().back().path.push_back(std::move(part)); }
  ~PathPart() { Locations().back().path.pop_back(); }
  PathPart(const PathPart&) = delete;
  PathPart& operator=(const PathPart&) = delete;
};

// A misspelt key stops the build here instead of being silently ignored.
void CheckKeys(const json& object, std::initializer_list<const char*> allowed, const char* what)
{
  for (const auto& item : object.items()) {
    const std::string& key = item.key();
    if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) == allowed.end()) {
      Stop("unknown key \"" + key + "\" in " + what);
    }
  }
}

struct Template
{
  json node;
  std::string file; // the template file it came from, for error messages
};

std::unordered_map<std::string, Template>& Templates()
{
  static std::unordered_map<std::string, Template> templates;
  return templates;
}

// Messages from Layout::Fail gather here until ClearBindErrors.
std::vector<std::string>& BindErrors()
{
  static std::vector<std::string> errors;
  return errors;
}

/// [x, y]; a single number stands for both only where `number_ok` (scales).
Vec2 ReadVec2(const json& v, const char* key, bool number_ok = false)
{
  if (number_ok && v.is_number()) {
    // A scale of 2 becomes {2, 2}.
    const float s = v.get<float>();
    return {s, s};
  }
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    Stop(std::string("\"") + key + "\" must be [x, y]" + (number_ok ? " or a number" : "") + ", not " + v.dump());
  }
  return {v[0].get<float>(), v[1].get<float>()};
}

Color ReadColor(const json& v)
{
  if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
      std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); })) {
    // Numbers are taken as they are, without a range check or scaling; [1, 0.5, 0] gets an alpha
    // of 1.
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
  }
  Color c;
  // FromHex gets the digits without the '#'.
  if (v.is_string() && v.get<std::string>().starts_with('#') && Color::FromHex(v.get<std::string>().substr(1), c)) {
    return c;
  }
  Stop("bad colour " + v.dump() + " (use \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)])");
}

template <class T> void Read(const json& fields, const char* key, T& out)
{
  if (auto it = fields.find(key); it != fields.end()) {
    out = it->get<T>();
  }
}

// A missing key leaves `out` as the caller set it, so its default holds. The path part makes a bad
// colour's message name the key.
void ReadColorField(const json& fields, const char* key, Color& out)
{
  if (auto it = fields.find(key); it != fields.end()) {
    PathPart part(key);
    out = ReadColor(*it);
  }
}

void ApplyAnchorPreset(const std::string& preset, RectLayout& r)
{
  struct Preset
  {
    const char* name;
    Vec2 min, max;
  };
  // x runs from left to right and y from bottom to top. Equal min and max pin an axis to a point,
  // and different ones stretch it: "top-stretch" spans the full width along the top edge.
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
  Stop("unknown anchor \"" + preset + "\"");
}

void ReadRect(const json& v, DisplayObject* object)
{
  PathPart part("rect");
  if (!v.is_object()) {
    Stop("must be an object, not " + v.dump());
  }
  CheckKeys(v, {"size", "pivot", "anchor", "anchor_min", "anchor_max"}, "a rect");
  // Read into a local value and given to the object at the end, so a rectangle that fails leaves
  // the object's own untouched.
  RectLayout r;
  if (auto it = v.find("anchor"); it != v.end()) {
    if (!it->is_string()) {
      Stop("\"anchor\" must be a name, not " + it->dump());
    }
    ApplyAnchorPreset(it->get<std::string>(), r);
  }
  // Read after the preset, so one corner can be changed while the preset keeps the other.
  if (auto it = v.find("anchor_min"); it != v.end()) {
    r.anchor_min = ReadVec2(*it, "anchor_min");
  }
  if (auto it = v.find("anchor_max"); it != v.end()) {
    r.anchor_max = ReadVec2(*it, "anchor_max");
  }
  // A stretched axis defaults to no extra size; a fixed axis to 100 units.
  r.size_delta = {r.anchor_min.x != r.anchor_max.x ? 0.0f : 100.0f, r.anchor_min.y != r.anchor_max.y ? 0.0f : 100.0f};
  // Comes after the default, which depends on the final anchors: "top-stretch" without a size
  // gives {0, 100}.
  if (auto it = v.find("size"); it != v.end()) {
    r.size_delta = ReadVec2(*it, "size");
  }
  if (auto it = v.find("pivot"); it != v.end()) {
    r.pivot = ReadVec2(*it, "pivot");
  }
  object->SetRect(r);
}

/// The registration of a component entry, after checking its type and its keys.
const Registration& CheckComponent(const json& fields)
{
  if (!fields.is_object() || !fields.contains("type") || !fields.at("type").is_string()) {
    Stop("a component needs a \"type\" name");
  }
  const std::string type = fields.at("type").get<std::string>();
  auto it = Factories().find(type);
  if (it == Factories().end()) {
    Stop("unknown component type \"" + type + "\"");
  }
  // A reference into the registry; entries of an unordered_map stay in place when others are
  // added.
  const Registration& registration = it->second;
  for (const auto& [key, value] : fields.items()) {
    (void)value;
    if (key != "type" &&
        std::find(registration.fields.begin(), registration.fields.end(), key) == registration.fields.end()) {
      Stop("unknown key \"" + key + "\" in a " + type + " component");
    }
  }
  return registration;
}

void BuildComponent(DisplayObject* object, const json& fields, size_t index)
{
  // Outlives the catch below, so a wrong value type met by the factory is reported with the
  // component's index.
  PathPart part("components[" + std::to_string(index) + "]");
  const Registration& registration = CheckComponent(fields);
  try {
    registration.factory(object, fields);
  } catch (const json::exception& e) {
    Stop(fields.at("type").get<std::string>() + ": " + e.what());
  }
}
} // namespace

// Lets component factories elsewhere stop with the same file and path in the message.
void LayoutFields::Fail(const std::string& what)
{
  Stop(what);
}

Vec2 LayoutFields::ReadVec2(const json& v, const char* key, bool number_ok)
{
  // Without the leading :: the name would find this very function, and the call would repeat
  // without end.
  return ::ReadVec2(v, key, number_ok);
}

Color LayoutFields::ReadColor(const json& v)
{
  return ::ReadColor(v);
}

void LayoutFields::ReadColorField(const json& fields, const char* key, Color& out)
{
  ::ReadColorField(fields, key, out);
}

// The same push and pop as PathPart, for readers outside this file; a location must be open.
LayoutFields::Part::Part(std::string part)
{
  Locations().back().path.push_back(std::move(part));
}

LayoutFields::Part::~Part()
{
  Locations().back().path.pop_back();
}

void Layout::RegisterComponent(const std::string& type, std::vector<std::string> fields, Factory factory)
{
  // Registering a type again replaces its factory and its list of keys.
  Factories()[type] = {std::move(factory), std::move(fields)};
}

namespace {
json ReadJsonFile(const std::string& asset_path)
{
  std::ifstream in(Paths::Asset(asset_path));
  if (!in) {
    // The included file has no location yet, so the message points at the node that includes it.
    Stop("include \"" + asset_path + "\": file missing: " + Paths::Asset(asset_path));
  }
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    Stop(asset_path + " is not valid JSON: " + e.what());
  }
}

/// Reads the file and opens a location for it while `visit` looks at its root; an include of
/// a file already being read is a cycle.
template <class Visit> auto WithIncludedFile(const std::string& asset_path, Visit&& visit)
{
  // The open files are compared by path text. For a.json including b.json including a.json, the
  // chain reads "a.json > b.json > a.json". Using one file twice side by side is allowed, as its
  // location is closed in between.
  for (const Location& open : Locations()) {
    if (open.file == asset_path) {
      std::string chain;
      for (const Location& l : Locations()) {
        chain += l.file + " > ";
      }
      Stop("include cycle: " + chain + asset_path);
    }
  }
  json included = ReadJsonFile(asset_path);
  Locations().push_back({asset_path, {}});
  struct Pop
  {
    // Closes the location on a throw too. The JSON ends with this function, so `visit` must not
    // return a reference into it.
    ~Pop() { Locations().pop_back(); }
  } pop;
  return visit(included);
}

/// The included file's root with the overrides given beside "include".
json ApplyOverrides(json included, const json& node)
{
  if (!included.is_object()) {
    Stop("the root must be a node object");
  }
  // Each value replaces the file's own as a whole. If that root is itself an include, the
  // overrides travel on with it, so the outermost node's values win.
  for (const char* key : {"name", "position", "active"}) {
    if (node.contains(key)) {
      included[key] = node.at(key);
    }
  }
  return included;
}

// Runs before the node's own path part exists, so a missing name is reported at the parent.
std::string NodeName(const json& node)
{
  if (!node.is_object() || !node.contains("name") || !node.at("name").is_string()) {
    Stop("a node needs a \"name\"" + (node.is_object() ? std::string() : ", not " + node.dump()));
  }
  return node.at("name").get<std::string>();
}

void CheckNodeKeys(const json& node)
{
  CheckKeys(node, {"name", "active", "tag", "position", "rotation", "scale", "rect", "components", "children"},
            "a node");
}

// The key must be present, which callers test first; the list returned still belongs to the node.
const json& ListAt(const json& node, const char* key)
{
  const json& list = node.at(key);
  if (!list.is_array()) {
    Stop(std::string("\"") + key + "\" must be a list");
  }
  return list;
}

// A check of a node tree without building it, for templates when they are read: keys, vectors,
// rectangles, component types and their keys, colours, includes.
void CheckNode(const json& node)
{
  // An include adds no path part of its own; the file it names starts a fresh path.
  if (node.is_object() && node.contains("include")) {
    CheckKeys(node, {"include", "name", "position", "active"}, "an include");
    if (!node.at("include").is_string()) {
      Stop("\"include\" must be a file path");
    }
    WithIncludedFile(node.at("include").get<std::string>(), [&](const json& root) {
      CheckNode(ApplyOverrides(root, node));
      return 0;
    });
    return;
  }
  PathPart part(NodeName(node));
  CheckNodeKeys(node);
  if (auto it = node.find("position"); it != node.end()) {
    ReadVec2(*it, "position");
  }
  if (auto it = node.find("scale"); it != node.end()) {
    ReadVec2(*it, "scale", true);
  }
  if (auto it = node.find("rect"); it != node.end()) {
    // ReadRect needs an object to write to, and a throwaway one lets the check run the same code
    // as the build.
    DisplayObject probe("probe");
    ReadRect(*it, &probe);
  }
  if (node.contains("components")) {
    const json& list = ListAt(node, "components");
    for (size_t i = 0; i < list.size(); ++i) {
      PathPart component("components[" + std::to_string(i) + "]");
      CheckComponent(list[i]);
      // Other component values are read by the factories, so a wrong type there shows when the
      // template is built. The same goes for a node's tag, rotation and active.
      for (const char* key : {"color", "outline", "end_color"}) {
        if (auto c = list[i].find(key); c != list[i].end()) {
          PathPart field(key);
          ReadColor(*c);
        }
      }
    }
  }
  if (node.contains("children")) {
    for (const json& child : ListAt(node, "children")) {
      CheckNode(child);
    }
  }
}

// Builds the object under its parent first, then fills it from the node and goes down into the
// children. On failure each level destroys the object it created before passing the error up.
DisplayObject* BuildNode(const json& node, DisplayObject* parent)
{
  if (node.is_object() && node.contains("include")) {
    CheckKeys(node, {"include", "name", "position", "active"}, "an include");
    if (!node.at("include").is_string()) {
      Stop("\"include\" must be a file path");
    }
    return WithIncludedFile(node.at("include").get<std::string>(),
                            [&](const json& root) { return BuildNode(ApplyOverrides(root, node), parent); });
  }
  const std::string name = NodeName(node);
  PathPart part(name);
  CheckNodeKeys(node);
  DisplayObject* object = DisplayObject::Create(name, parent);
  try {
    if (auto it = node.find("tag"); it != node.end()) {
      object->SetTag(it->get<std::string>());
    }
    if (auto it = node.find("rect"); it != node.end()) {
      ReadRect(*it, object);
    }
    if (auto it = node.find("position"); it != node.end()) {
      const Vec2 p = ReadVec2(*it, "position");
      // Layouts are flat: z is 0 here, and the scale below keeps 1 for it.
      object->SetLocalPosition({p.x, p.y, 0});
    }
    if (auto it = node.find("rotation"); it != node.end()) {
      object->SetLocalRotation(it->get<float>());
    }
    if (auto it = node.find("scale"); it != node.end()) {
      const Vec2 s = ReadVec2(*it, "scale", true);
      object->SetLocalScale({s.x, s.y, 1});
    }
    if (node.contains("components")) {
      const json& list = ListAt(node, "components");
      for (size_t i = 0; i < list.size(); ++i) {
        // A factory sees the object with its tag, rectangle and transform set, but before the
        // node's children are built.
        BuildComponent(object, list[i], i);
      }
    }
    if (node.contains("children")) {
      for (const json& child : ListAt(node, "children")) {
        BuildNode(child, object);
      }
    }
    if (auto it = node.find("active"); it != node.end()) {
      // Applied after the components and children, so they all exist when the object is switched
      // on or off.
      object->SetActive(it->get<bool>());
    }
  } catch (const json::exception& e) {
    DisplayObject::Destroy(object);
    // The json library's message lacks the place, which Stop adds. A LayoutError has it already
    // and passes through the next catch unchanged.
    Stop(e.what());
  } catch (...) {
    DisplayObject::Destroy(object);
    throw;
  }
  return object;
}

/// Opens a location for a build or check that starts outside any file (JSON from code).
class TopLocation
{
public:
  explicit TopLocation(std::string file)
  {
    // Without a file name a location is opened just when none is open. A factory that calls Build
    // during a load thus extends the path of the file being read.
    m_opened = Locations().empty() || !file.empty();
    if (m_opened) {
      Locations().push_back({std::move(file), {}});
    }
  }
  ~TopLocation()
  {
    // Pops what the constructor pushed and leaves an outer location alone.
    if (m_opened) {
      Locations().pop_back();
    }
  }
  TopLocation(const TopLocation&) = delete;
  TopLocation& operator=(const TopLocation&) = delete;

private:
  bool m_opened = false;
};
} // namespace

// Throws LayoutError for a bad node, unlike LoadFile and Instantiate, which log it and return
// null.
DisplayObject* Layout::Build(const json& node, DisplayObject* parent)
{
  TopLocation top("");
  return BuildNode(node, parent);
}

namespace {
/// The JSON of an open file, or a LayoutError naming it.
json ParseOrStop(std::ifstream& in)
{
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    Stop(std::string("not valid JSON: ") + e.what());
  }
}
} // namespace

DisplayObject* Layout::LoadFile(const std::string& asset_path, DisplayObject* parent)
{
  std::ifstream in(Paths::Asset(asset_path));
  if (!in) {
    Log::Error("レイアウトファイルがありません: " + Paths::Asset(asset_path));
    return nullptr;
  }
  try {
    TopLocation top(asset_path);
    const json root = ParseOrStop(in);
    return BuildNode(root, parent);
  } catch (const std::exception& e) {
    // The location is closed by now; the file and path are already in the exception's text.
    Log::Error("レイアウトファイルが読めません: " + std::string(e.what()));
    return nullptr;
  }
}

bool Layout::LoadTemplates(const std::string& asset_path)
{
  std::ifstream in(Paths::Asset(asset_path));
  if (!in) {
    Log::Error("テンプレートファイルがありません: " + Paths::Asset(asset_path));
    return false;
  }
  try {
    TopLocation top(asset_path);
    const json root = ParseOrStop(in);
    if (!root.is_object() || !root.contains("templates") || !root.at("templates").is_object()) {
      Stop("needs {\"templates\": {name: node, ...}}");
    }
    CheckKeys(root, {"templates"}, "a template file");
    // Gathered here and stored after every node has passed, so a file with one bad template adds
    // none of its own.
    std::vector<std::pair<std::string, json>> read;
    for (const auto& [name, node] : root.at("templates").items()) {
      json copy = node;
      if (copy.is_object() && !copy.contains("include")) {
        // The template's key becomes the object's name and replaces one written in the node. An
        // include keeps its own override or the name in its file.
        copy["name"] = name;
      }
      PathPart part("templates");
      CheckNode(copy);
      read.emplace_back(name, std::move(copy));
    }
    for (auto& [name, node] : read) {
      // A template of the same name from an earlier file is replaced.
      Templates()[name] = {std::move(node), asset_path};
    }
    return true;
  } catch (const std::exception& e) {
    Log::Error("テンプレートファイルが読めません: " + std::string(e.what()));
    return false;
  }
}

bool Layout::LoadTemplateFolder(const std::string& asset_folder)
{
  std::error_code ec;
  std::vector<std::string> files;
  // With the error code a missing folder gives an empty loop instead of an exception. Subfolders
  // are not searched.
  for (const auto& entry : std::filesystem::directory_iterator(Paths::Asset(asset_folder), ec)) {
    if (entry.path().extension() == ".json") {
      files.push_back(entry.path().filename().string());
    }
  }
  if (ec) {
    Log::Error("テンプレートのフォルダがありません: " + Paths::Asset(asset_folder));
    return false;
  }
  // Directory order is unspecified; sorting settles which file wins when two define the same
  // template.
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const std::string& f : files) {
    // The load stands before "&& ok", so the files after a failed one are still read.
    ok = LoadTemplates(asset_folder + "/" + f) && ok;
  }
  return ok;
}

bool Layout::HasTemplate(const std::string& name)
{
  return Templates().count(name) != 0;
}

DisplayObject* Layout::Instantiate(const std::string& template_name, DisplayObject* parent)
{
  auto it = Templates().find(template_name);
  if (it == Templates().end()) {
    // An unknown name returns null without a log line; HasTemplate can tell it from a failed
    // build.
    return nullptr;
  }
  try {
    // Opens the template's own file as the location, so errors name it and an include of that same
    // file counts as a cycle.
    TopLocation top(it->second.file);
    PathPart part("templates");
    return BuildNode(it->second.node, parent);
  } catch (const LayoutError& e) {
    Log::Error("テンプレート \"" + template_name + "\" が作れません: " + e.what());
    return nullptr;
  }
}

DisplayObject* Layout::RequireObject(DisplayObject* root, const std::string& name)
{
  // The root itself counts as a match, and a null root is treated like a missing element. Fail
  // throws, so callers get a real object.
  DisplayObject* object = root != nullptr ? (root->GetName() == name ? root : root->FindDeep(name)) : nullptr;
  if (object == nullptr) {
    Fail("レイアウトの要素 \"" + name + "\" がありません (layout element \"" + name + "\" is missing)");
  }
  return object;
}

namespace {
// Held as an id, not a pointer; GetScreenRoot looks the object up on each call.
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

const std::vector<std::string>& Layout::GetBindErrors()
{
  return BindErrors();
}

void Layout::ClearBindErrors()
{
  BindErrors().clear();
}

void Layout::Fail(const std::string& message)
{
  // Recorded before the throw, so the message can still be read from GetBindErrors after someone
  // has caught the exception.
  BindErrors().push_back(message);
  throw LayoutError(message);
}
