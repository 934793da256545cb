/*
 * Checks texts from requests by form alone, without consulting any store. Identifiers, passwords,
 * keys and board names are tested byte by byte, while display names go through a strict UTF-8
 * decoder shared by DisplayLength() and NameProblem(). Two pairs depend on order: BoardDay()
 * expects a name that IsBoard() accepted, and NameProblem() a text that DisplayLength() accepted.
 */
#include "Validation.h"

#include <chrono>
#include <cstring>

bool Validation::OverAlphabet(const std::string& text, size_t size)
{
  static const char ALPHABET[] = "23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
  if (text.size() != size) {
    return false;
  }
  for (char c : text) {
    // strchr also finds the terminator of the alphabet, so without the first test a NUL byte would
    // pass.
    if (c == '\0' || std::strchr(ALPHABET, c) == nullptr) {
      return false;
    }
  }
  return true;
}

bool Validation::IsCustomId(const std::string& text)
{
  return OverAlphabet(text, 16);
}

bool Validation::IsPassword(const std::string& text)
{
  return OverAlphabet(text, 8);
}

bool Validation::IsDataKey(const std::string& text)
{
  if (text.empty() || text.size() > 64) {
    return false;
  }
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) {
      return false;
    }
  }
  return true;
}

bool Validation::IsBoard(const std::string& text)
{
  const std::string prefix = "Ranking_";
  // A text shorter than the prefix compares unequal here, so the substr below starts within the
  // text.
  if (text.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  const std::string date = text.substr(prefix.size());
  if (date == "0") {
    return true;
  }
  if (date.size() != 8 || date[0] == '0') {
    return false;
  }
  // Checked before the conversions, because std::stoi throws on a text without digits and accepts
  // signs and spaces.
  for (char c : date) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  const std::chrono::year_month_day day{std::chrono::year{std::stoi(date.substr(0, 4))},
                                        std::chrono::month{static_cast<unsigned>(std::stoi(date.substr(4, 2)))},
                                        std::chrono::day{static_cast<unsigned>(std::stoi(date.substr(6, 2)))}};
  // Refuses days the calendar lacks: 20240229 passes, 20230229 does not.
  return day.ok();
}

// Skips the eight characters of "Ranking_" unchecked; another text can make substr or stoi throw.
// Ranking_19700102 gives 1.
std::optional<int64_t> Validation::BoardDay(const std::string& board)
{
  const std::string date = board.substr(8);
  if (date == "0") {
    return std::nullopt;
  }
  const std::chrono::year_month_day day{std::chrono::year{std::stoi(date.substr(0, 4))},
                                        std::chrono::month{static_cast<unsigned>(std::stoi(date.substr(4, 2)))},
                                        std::chrono::day{static_cast<unsigned>(std::stoi(date.substr(6, 2)))}};
  return std::chrono::sys_days{day}.time_since_epoch().count();
}

int64_t Validation::Today()
{
  // Counts from the same epoch as BoardDay(), so the two can be subtracted to get a distance in
  // days.
  return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()).time_since_epoch().count();
}

// The lead byte gives the sequence length and the top bits, and each further byte adds six: E3 81
// 82 starts as 3, becomes 0xC1 and ends as 0x3042. After a failure `out` holds the code points
// read so far.
bool Validation::CodePoints(const std::string& text, std::vector<uint32_t>& out)
{
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0;
    size_t extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte, so a text cut off inside a character is
    // refused before it is read past its end.
    if (i + extra >= text.size()) {
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) {
        return false;
      }
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    static const uint32_t MIN_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
    // The table is indexed by the number of further bytes: C0 80 decodes to 0, below the 0x80 a
    // two-byte form must reach.
    if (cp < MIN_FOR_LENGTH[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      return false;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return true;
}

// Counts code points, not bytes or drawn characters: a letter followed by a combining accent
// counts as two. An empty text gives 0.
int64_t Validation::DisplayLength(const std::string& text)
{
  std::vector<uint32_t> cps;
  if (!CodePoints(text, cps)) {
    return -1;
  }
  for (uint32_t cp : cps) {
    // Besides the control ranges this refuses U+2028 and U+2029, which break lines.
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
      return -1;
    }
  }
  return static_cast<int64_t>(cps.size());
}

std::string Validation::NameProblem(const std::string& text)
{
  std::vector<uint32_t> cps;
  // The result is ignored, since DisplayLength() has already refused invalid UTF-8.
  CodePoints(text, cps);
  bool visible = false;
  for (uint32_t cp : cps) {
    const bool direction = cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
                           (cp >= 0x2066 && cp <= 0x2069);
    if (direction) {
      return "a name may not hold characters that change the writing direction";
    }
    // Spaces, zero-width and joining characters, fillers, variation selectors and tags show
    // nothing by themselves.
    const bool invisible = cp == 0x20 || cp == 0xA0 || cp == 0xAD || cp == 0x034F || cp == 0x115F || cp == 0x1160 ||
                           cp == 0x17B4 || cp == 0x17B5 || cp == 0x180E || (cp >= 0x2000 && cp <= 0x200D) ||
                           cp == 0x202F || cp == 0x205F || (cp >= 0x2060 && cp <= 0x2064) || cp == 0x3000 ||
                           cp == 0x3164 || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || cp == 0xFFA0 ||
                           (cp >= 0xE0000 && cp <= 0xE0FFF);
    // One visible character is enough, so spaces and joiners within a name are fine. The loop
    // still runs on, because a direction character may follow.
    visible = visible || !invisible;
  }
  return visible ? "" : "a name needs at least one visible character";
}

// Stricter than std::stoll: signs and spaces fail. Twelve digits cannot overflow int64_t. `out` is
// set even when the number is out of range.
bool Validation::ParseNumber(const std::string& text, int64_t low, int64_t high, int64_t& out)
{
  if (text.empty() || text.size() > 12) {
    return false;
  }
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    n = n * 10 + (c - '0');
  }
  out = n;
  return n >= low && n <= high;
}
