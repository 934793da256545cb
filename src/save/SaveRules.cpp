/*
 * Turns table and field numbers into the names used in a save file and decides which values a
 * column may hold. ToRange carries the limits per field and IsInRange asks it whether a value
 * would stay put, so checking and repairing cannot disagree. The limit for EXP comes from the cost
 * curve in GetHpUpScore, which GetMaxHpHolding climbs in the other direction. Texts have a pair of
 * their own, IsStorableText to test and ToStorableText to repair.
 */
#include "save/SaveRules.h"

#include "platform/io/SystemServices.h"

#include <algorithm>
#include <climits>
#include <cmath>

std::string SaveRules::TableName(eTable table)
{
  // Appending to a named string (rather than "t" + number) keeps GCC 12's -Wrestrict quiet.
  std::string name = "t";
  // The enum's number is part of the file format: renumbering eTable would look up the wrong table
  // in existing files.
  name += std::to_string(static_cast<int>(table));
  return name;
}

std::string SaveRules::ColumnName(int field)
{
  std::string name = "f";
  name += std::to_string(field);
  return name;
}

bool SaveRules::IsTextField(eMainField field)
{
  switch (field) {
  case eMainField::NAME:
  case eMainField::TRANSFER_PSW:
  case eMainField::CUSTOM_ID:
  case eMainField::MASTER_ID:
  case eMainField::SUB_TEXT1:
  case eMainField::SUB_TEXT2: return true;
  default: return false;
  }
}

std::vector<bool> SaveRules::ColumnKinds(eTable table)
{
  if (table != eTable::TYPE_MAIN) {
    return {false, false};
  }
  std::vector<bool> kinds;
  for (int i = 0; i < SaveManager::MAIN_FIELD_COUNT; ++i) {
    kinds.push_back(IsTextField(static_cast<eMainField>(i)));
  }
  return kinds;
}

int SaveRules::GetHpUpScore(int hp)
{
  // Single precision throughout, the base included: 1.15 as a float, raised in float (std::pow
  // of two floats is powf). A double power drifts from the cost table above HP 55.
  const float growth = std::pow(1.15f, static_cast<float>(hp - 20));
  const float base = static_cast<float>(200 * static_cast<long long>(hp) - 3800);
  const float cost = growth * base;
  // The float constant rounds up to 2^31, so a cost that passes fits an int; the negated test also
  // sends NaN to INT_MAX.
  if (!(cost < 2147483647.0f)) {
    return INT_MAX;
  }
  return static_cast<int>(cost);
}

int SaveRules::GetMaxHpHolding(int exp)
{
  int hp = MAX_HP_MIN;
  // At HP 20 the cost is 1 · 200, so 199 EXP stays at 20 and 200 EXP moves on to 21.
  while (hp < MAX_HP_CAP && exp >= GetHpUpScore(hp)) {
    ++hp;
  }
  return hp;
}

bool SaveRules::IsDateNumber(int value)
{
  if (value == 0) {
    return true;
  }
  const CalendarDate date = SystemServices::FromDateNumber(value);
  return date.year >= 1970 && SystemServices::ToDateNumber(date) == value;
}

bool SaveRules::IsPostedDate(int date)
{
  return IsDateNumber(date);
}

bool SaveRules::IsInRange(eMainField field, int value, int max_hp)
{
  return !IsTextField(field) && ToRange(field, value, max_hp) == value;
}

int SaveRules::ToRange(eMainField field, int value, int max_hp)
{
  switch (field) {
  case eMainField::EXP: {
    // Clamping the HP first keeps the cost at 200 or more, so the upper bound never falls below 0;
    // at HP 20 the EXP may be 0 to 199.
    const int cost = GetHpUpScore(std::clamp(max_hp, MAX_HP_MIN, MAX_HP_CAP));
    return std::clamp(value, 0, cost - 1);
  }
  case eMainField::MAX_HP: return std::clamp(value, MAX_HP_MIN, MAX_HP_CAP);
  case eMainField::DAILY_DATE:
  case eMainField::TRANSFER_MAKE_DATE:
  case eMainField::TRANSFER_RUN_DATE: return IsDateNumber(value) ? value : 0;
  case eMainField::SE:
  case eMainField::BGM: return std::clamp(value, 0, VOLUME_MAX);
  case eMainField::REVIEW:
  case eMainField::TUTORIAL: return std::clamp(value, 0, 1);
  case eMainField::PLAY_COUNT: return std::max(value, 0);
  default: return value;
  }
}

bool SaveRules::IsStorableText(std::string_view text)
{
  // The explicit length 3 is needed because the set begins with NUL, which would end an ordinary C
  // string.
  return text.size() <= TEXT_MAX_BYTES && text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

namespace {
// The length of the well-formed UTF-8 character at the start of `text`, 0 when it is none.
size_t Utf8Length(std::string_view text)
{
  // The first byte is read without a size check, so the caller must pass non-empty text.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    return 1;
  }
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0 || text.size() < length) {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      return 0;
    }
  }
  // No overlong forms, surrogates or code points past U+10FFFF.
  if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) || (lead == 0xF0 && byte(1) < 0x90) ||
      (lead == 0xF4 && byte(1) > 0x8F)) {
    return 0;
  }
  return length;
}
} // namespace

std::string SaveRules::ToStorableText(std::string_view text)
{
  std::string out;
  out.reserve(std::min(text.size(), TEXT_MAX_BYTES));
  while (!text.empty()) {
    const size_t length = Utf8Length(text);
    if (length == 0) {
      // Only one byte goes, so a good character right behind a broken one is still found.
      text.remove_prefix(1);
      continue;
    }
    // A character that would cross the limit ends the text: with 255 bytes held, a 3-byte
    // character stops the copy there.
    if (out.size() + length > TEXT_MAX_BYTES) {
      break;
    }
    const char c = text[0];
    if (c == '\r' || c == '\n') {
      out += ' ';
    } else if (c != '\0') {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}
