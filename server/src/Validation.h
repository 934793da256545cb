#pragma once

#include <cstdint>
#include <string>

/// The formats the API accepts; anything else is answered 400 before the store is touched.
class Validation
{
public:
  /// 16 characters of the identifier alphabet (digits 2–9, letters without l, o, I, O).
  static bool IsCustomId(const std::string& text);
  /// 8 characters of the same alphabet.
  static bool IsPassword(const std::string& text);
  /// 1 to 64 bytes of [A-Za-z0-9_].
  static bool IsDataKey(const std::string& text);
  /// "Ranking_" and "0" or eight digits.
  static bool IsBoard(const std::string& text);
  /// Valid UTF-8 with no control characters: the number of code points; -1 otherwise.
  static int64_t DisplayLength(const std::string& text);
  /// A query number: decimal digits only, within low … high.
  static bool ParseNumber(const std::string& text, int64_t low, int64_t high, int64_t& out);

private:
  static bool OverAlphabet(const std::string& text, size_t size);
};
