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
  size_t length() const { return str().size(); }
  bool empty() const { return str().empty(); }
  operator std::string_view() const { return str(); }
  // The read-only part of std::string, for code that treated the name as one.
  bool starts_with(std::string_view prefix) const { return std::string_view(str()).starts_with(prefix); }
  bool ends_with(std::string_view suffix) const { return std::string_view(str()).ends_with(suffix); }
  size_t find(std::string_view what, size_t from = 0) const { return str().find(what, from); }
  size_t find(char c, size_t from = 0) const { return str().find(c, from); }
  size_t rfind(char c, size_t from = std::string::npos) const { return str().rfind(c, from); }
  size_t rfind(std::string_view what, size_t from = std::string::npos) const { return str().rfind(what, from); }
  std::string substr(size_t from, size_t count = std::string::npos) const { return str().substr(from, count); }
  char operator[](size_t i) const { return str()[i]; }
  char front() const { return str().front(); }
  char back() const { return str().back(); }
  std::string::const_iterator begin() const { return str().begin(); }
  std::string::const_iterator end() const { return str().end(); }
  int compare(std::string_view other) const { return std::string_view(str()).compare(other); }
  friend bool operator<(const InternedString& a, const InternedString& b) { return a.str() < b.str(); }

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
