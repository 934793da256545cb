#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
  /// "Ranking_" and "0" or a real calendar date as eight digits yyyyMMdd (years 1000 to 9999).
  static bool IsBoard(const std::string& text);
  /// The board's day as days since 1970-01-01, or none for the all-time board; for a name
  /// that IsBoard() accepts.
  static std::optional<int64_t> BoardDay(const std::string& board);
  /// Today in UTC as days since 1970-01-01.
  static int64_t Today();
  /// Valid UTF-8 with no control characters: the number of code points; -1 otherwise.
  static int64_t DisplayLength(const std::string& text);
  /// What is wrong with a display name that DisplayLength() accepts, or the empty text: a
  /// character that changes the writing direction (it would turn the text around it on
  /// everyone's boards), or no visible character at all (only spaces, zero-width characters,
  /// fillers).
  static std::string NameProblem(const std::string& text);
  /// True when a text holds the NUL character, which PostgreSQL cannot store.
  static bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }
  /// A query number: decimal digits only, within low … high.
  static bool ParseNumber(const std::string& text, int64_t low, int64_t high, int64_t& out);

private:
  /// The code points of valid UTF-8; false otherwise.
  static bool CodePoints(const std::string& text, std::vector<uint32_t>& out);
  static bool OverAlphabet(const std::string& text, size_t size);
};
