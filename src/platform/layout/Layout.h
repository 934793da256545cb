#pragma once
// Screens and pool templates as data. A layout file (JSON under the asset folder's Layout/)
// describes a tree of display objects with their transforms, layout rectangles and components;
// designers move elements there without touching code. Components are made by name through a
// registry: the engine registers its own (Image, Text, Button, ...), the game registers its
// managers. Game code binds its elements by name with Require, which stops start-up with a
// message naming the element when it is missing or of the wrong kind.
//
// Node format (every key optional except "name"):
//   { "name": "text_floor", "active": true, "tag": "Ball",
//     "position": [x, y], "rotation": deg, "scale": s | [sx, sy],
//     "rect": { "size": [w, h], "pivot": [px, py], "anchor": "top" | "stretch" | ...,
//               "anchor_min": [x, y], "anchor_max": [x, y] },
//     "components": [ { "type": "Text", ...fields... } ],
//     "children": [ ...nodes... ] }
// A node { "include": "Layout/enemy_panel.json" } stands for the whole tree of that file, so a
// screen can be split into parts that different people edit; "name", "position", "active" given
// beside "include" override the included root's.
//
// Files are strict: an unknown key, a bad colour, a vector that is not [x, y], a missing include
// or an include cycle stops the build with a LayoutError naming the file and the node path
// ("Layout/play.json: Screen/panel/components[1]/color: bad colour ..."). Template files are
// checked the same way when they are read.

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class Component;
class DisplayObject;

/// Thrown by Require when a layout element is missing or of the wrong kind.
class LayoutError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

class Layout
{
public:
  using Factory = std::function<Component*(DisplayObject* object, const nlohmann::json& fields)>;

  /// Makes components of `type` available to layout files. Later registrations replace earlier.
  /// `fields` lists every key the factory reads: an entry with any other key (besides "type")
  /// stops the build, naming the file and the node.
  static void RegisterComponent(const std::string& type, std::vector<std::string> fields, Factory factory);
  /// Registers the engine's own component types. Called once by the engine.
  static void RegisterEngineComponents();

  /// Builds the tree of a layout file ("Layout/play.json") under `parent`; returns its root, or
  /// null (with an error line naming the file and the fault) when the file is missing or bad.
  static DisplayObject* LoadFile(const std::string& asset_path, DisplayObject* parent);
  /// Builds one node (and its children) under `parent`. Throws LayoutError on a bad entry (its
  /// half-built object is scheduled for destruction).
  static DisplayObject* Build(const nlohmann::json& node, DisplayObject* parent);

  /// Reads pool templates ({"templates": {"Ball": node, ...}}) from a file; false on error.
  static bool LoadTemplates(const std::string& asset_path);
  /// Reads every .json file of a folder as templates (in name order); false on any error.
  static bool LoadTemplateFolder(const std::string& asset_folder);
  static bool HasTemplate(const std::string& name);
  /// A new copy of a template under `parent` (components not yet awake), or null if unknown.
  static DisplayObject* Instantiate(const std::string& template_name, DisplayObject* parent);

  /// The element named `name` anywhere below `root`, or an error naming it.
  static DisplayObject* RequireObject(DisplayObject* root, const std::string& name);
  /// The component T on the element named `name` below `root`, or an error naming both.
  template <class T> static T* Require(DisplayObject* root, const std::string& name);

  /// The root of the game's screen (the tree of "Layout/play.json"), where managers bind their
  /// elements by name; null before the screen is built. Set by the start-up code and by tests.
  static DisplayObject* GetScreenRoot();
  static void SetScreenRoot(DisplayObject* root);

  /// Binding failures recorded so far (the engine stops start-up when there are any).
  static const std::vector<std::string>& GetBindErrors();
  static void ClearBindErrors();

private:
  [[noreturn]] static void Fail(const std::string& message);
};

#include "platform/scene/DisplayObject.h"

template <class T> T* Layout::Require(DisplayObject* root, const std::string& name)
{
  DisplayObject* object = RequireObject(root, name);
  T* component = object->GetComponent<T>();
  if (component == nullptr) {
    Fail("レイアウトの要素 \"" + name + "\" に必要な部品がありません (layout element \"" + name +
         "\" has the wrong kind)");
  }
  return component;
}
