/*
 * Keeps one copy of each distinct text in a table and gives every InternedString a pointer to it,
 * so equal texts can be compared by pointer.
 */
#include "platform/core/InternedString.h"

#include <ostream>
#include <unordered_set>

namespace {
// Being transparent, it lets find take a string_view without building a std::string first.
struct Hash
{
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Never emptied: texts outlive everything that could still point at them.
std::unordered_set<std::string, Hash, std::equal_to<>>& Table()
{
  static auto* table = new std::unordered_set<std::string, Hash, std::equal_to<>>();
  return *table;
}
} // namespace

InternedString::InternedString(std::string_view text)
{
  // Empty text stays null, so it equals a default-made string by pointer.
  if (text.empty()) {
    return;
  }
  auto& table = Table();
  auto it = table.find(text);
  if (it == table.end()) {
    it = table.emplace(text).first;
  }
  // The set is node-based: growing it never moves its elements, so this address stays valid.
  m_text = &*it;
}

const std::string& InternedString::Empty()
{
  static const std::string empty;
  return empty;
}

std::ostream& operator<<(std::ostream& out, const InternedString& s)
{
  return out << s.str();
}
