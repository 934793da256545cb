#pragma once
// An immutable string that copies for free: the text lives once in a table for the whole run of
// the program and every copy points at it. Sprite names and paths are these, so handing sprites
// around in play allocates nothing.

#include <iosfwd>
#include <string>
#include <string_view>

class InternedString
{
public:
  InternedString() = default;
  /// Finds the text in the table, adding it the first time (the only time this allocates).
  explicit InternedString(std::string_view text);
  InternedString& operator=(std::string_view text) { return *this = InternedString(text); }
  InternedString& operator=(const std::string& text) { return *this = InternedString(std::string_view(text)); }
  InternedString& operator=(const char* text) { return *this = InternedString(std::string_view(text)); }

  const std::string& str() const { return m_text != nullptr ? *m_text : Empty(); }
  operator const std::string&() const { return str(); }
  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }
  size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }

  friend bool operator==(const InternedString& a, const InternedString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const InternedString& a, std::string_view b) { return std::string_view(a.str()) == b; }
  friend std::string operator+(const char* a, const InternedString& b) { return a + b.str(); }
  friend std::string operator+(const std::string& a, const InternedString& b) { return a + b.str(); }
  friend std::string operator+(const InternedString& a, const char* b) { return a.str() + b; }
  friend std::string operator+(const InternedString& a, const std::string& b) { return a.str() + b; }
  friend std::ostream& operator<<(std::ostream& out, const InternedString& s);

private:
  static const std::string& Empty();

  const std::string* m_text = nullptr; // in the table; null for ""
};
