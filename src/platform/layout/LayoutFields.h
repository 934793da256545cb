#pragma once
// The readers that component factories use for the fields of a layout entry, with the layout's
// strictness: a bad value stops the build with a LayoutError naming the file and the node path
// (see Layout). Only for code inside a factory that Layout is running.

#include "platform/core/Types.h"

#include <nlohmann/json.hpp>

#include <string>

class LayoutFields
{
public:
  /// Stops the build: a LayoutError naming the file, the node path and `what`.
  [[noreturn]] static void Fail(const std::string& what);
  /// [x, y]; a single number stands for both only where `number_ok` (scales).
  static Vec2 ReadVec2(const nlohmann::json& v, const char* key, bool number_ok = false);
  /// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)].
  static Color ReadColor(const nlohmann::json& v);
  /// The colour under `key` into `out`, when the key is there.
  static void ReadColorField(const nlohmann::json& fields, const char* key, Color& out);
  /// The value under `key` into `out`, when the key is there (a wrong type stops the build).
  template <class T> static void Read(const nlohmann::json& fields, const char* key, T& out)
  {
    if (auto it = fields.find(key); it != fields.end()) {
      out = it->template get<T>();
    }
  }

  /// Names one more step of the node path while it lives (a field, an entry of a list).
  class Part
  {
  public:
    explicit Part(std::string part);
    ~Part();
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;
  };
};
