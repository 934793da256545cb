/*
 * Answers the game's questions about the day, clipboard, addresses and device, keeping its memory
 * between calls in one ServicesState behind State(). Dates travel as yyyyMMdd numbers or
 * CalendarDate values and turn into plain day counts for arithmetic. OpenURL settles or starts a
 * hand-over and queues it; PollOpenings later takes finished entries off the queue and calls their
 * callbacks, so it has to be called regularly. Clipboard and address calls ask IsHeadless each
 * time and stay in memory when no window exists.
 */
#include "platform/io/SystemServices.h"

#include "platform/core/Log.h"
#include "platform/io/SystemBackend.h"

#include <cassert>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <sys/utsname.h>
#include <vector>

namespace {
struct ServicesState
{
  // Empty means the device's clock decides; GetToday looks here first.
  std::optional<CalendarDate> date_override;
  std::string clipboard; // the clipboard without a window, and the copy when the system refuses
  std::string last_url;
  // Addresses handed over whose answer has not been told yet.
  struct Opening
  {
    std::string url;
    int ticket = 0; // the system's; 0: the answer is `opened` (headless, an override)
    bool opened = false;
    std::function<void(bool)> done;
  };
  std::vector<Opening> openings;
  // When set, its return value is the answer for an address and neither the headless rule nor the
  // system is asked.
  std::function<bool(const std::string&)> open_override;
};

// The state is built on the first call, so it does not depend on the order in which static objects
// of other files are initialised.
ServicesState& State()
{
  static ServicesState state;
  return state;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil algorithms):
// plain integer arithmetic, so a day count never depends on the time zone or on mktime.
int64_t DaysFromCivil(int y, int m, int d)
{
  // The year is counted from March, which puts the leap day at its end: January and February
  // belong to the year before. 1970-01-01 becomes year 1969, era 4, year of era 369, day of year
  // 306, and the result is 584388 + 135080 - 719468 = 0.
  y -= m <= 2 ? 1 : 0;
  // Integer division rounds toward zero, so a negative year is shifted first to land in the era
  // below.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: 0 becomes 719468, era 4, day of era 135080, year of era 369 and
// day of year 306, which is month index 10 counted from March, so 1970-01-01.
CalendarDate CivilFromDays(int64_t z)
{
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return {y, m, d};
}

// The month indexes the table unchecked and must be 1 to 12; IsValidDate tests the month before it
// calls this.
int DaysInMonth(int year, int month)
{
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// Strips quotes as well as white space from both ends, for values such as "Debian" in os-release.
// Text made of nothing else gives an empty string.
std::string Trim(std::string s)
{
  const char* space = " \t\r\n\"'";
  const size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) {
    return {};
  }
  const size_t last = s.find_last_not_of(space);
  return s.substr(first, last - first + 1);
}

// A missing or unreadable file gives an empty string, since getline then leaves the line empty.
std::string ReadFirstLine(const char* path)
{
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return Trim(line);
}

// The width is a minimum: 5 in width 2 gives "05", and 12 in width 1 still gives "12".
void AppendPadded(std::string& out, int value, int width)
{
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "%0*d", width, value);
  out += buffer;
}
} // namespace

CalendarDate SystemServices::GetToday()
{
  if (State().date_override) {
    return *State().date_override;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int SystemServices::GetDateNumber()
{
  return ToDateNumber(GetToday());
}

void SystemServices::SetDateOverride(int date_number)
{
  const CalendarDate date = FromDateNumber(date_number);
  // FromDateNumber turns a bad number into {0, 0, 0}, which is what this assert catches in builds
  // that keep asserts.
  assert(IsValidDate(date) && "SetDateOverride takes a valid yyyyMMdd day");
  State().date_override = date;
}

void SystemServices::ClearDateOverride()
{
  State().date_override.reset();
}

int SystemServices::ToDateNumber(CalendarDate date)
{
  // Year, month and day in falling weight make date numbers of valid days compare in calendar
  // order. The date is not checked here; {0, 0, 0} gives 0.
  return date.year * 10000 + date.month * 100 + date.day;
}

CalendarDate SystemServices::FromDateNumber(int date_number)
{
  // 20240230 splits into 2024, 2 and 30, which IsValidDate rejects because that February has 29
  // days.
  const CalendarDate date = {date_number / 10000, date_number / 100 % 100, date_number % 100};
  return IsValidDate(date) ? date : CalendarDate{};
}

bool SystemServices::IsValidDate(CalendarDate date)
{
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= DaysInMonth(date.year, date.month);
}

int SystemServices::AddDays(int date_number, int days)
{
  const CalendarDate date = FromDateNumber(date_number);
  assert(IsValidDate(date) && "AddDays takes a valid yyyyMMdd day");
  // Going through a day count carries over months and leap years: 20240228 plus 2 is 20240301.
  return ToDateNumber(CivilFromDays(DaysFromCivil(date.year, date.month, date.day) + days));
}

std::string SystemServices::FormatDate(CalendarDate date, std::string_view pattern)
{
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    const std::string_view rest = pattern.substr(i);
    // The longer fields are tried before the single letters, or "MM" would be read as two "M". The
    // 7th of May 2024 in "yyyy/M/dd" gives "2024/5/07". An M or d inside ordinary words of the
    // pattern is replaced too.
    if (rest.starts_with("yyyy")) {
      AppendPadded(out, date.year, 4);
      i += 4;
    } else if (rest.starts_with("MM")) {
      AppendPadded(out, date.month, 2);
      i += 2;
    } else if (rest.starts_with("dd")) {
      AppendPadded(out, date.day, 2);
      i += 2;
    } else if (rest[0] == 'M') {
      AppendPadded(out, date.month, 1);
      i += 1;
    } else if (rest[0] == 'd') {
      AppendPadded(out, date.day, 1);
      i += 1;
    } else {
      out.push_back(rest[0]);
      i += 1;
    }
  }
  return out;
}

std::string SystemServices::EscapeUriData(std::string_view text)
{
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    // Bytes above 127 may be negative as char; unsigned, they give a valid index into the hex
    // digits. The UTF-8 bytes E3 81 82 become "%E3%81%82".
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0x0F]);
    }
  }
  return out;
}

bool SystemServices::IsHeadless()
{
  return !SystemBackend::HasWindowSystem();
}

bool SystemServices::SetClipboardText(const std::string& text)
{
  // Kept before the system is asked, so the text is there for GetClipboardText whether or not the
  // system takes it.
  State().clipboard = text;
  if (IsHeadless()) {
    return true;
  }
  if (std::string error; !SystemBackend::SetClipboardText(text, error)) {
    Log::Warning("クリップボードに書き込めません: " + error);
    return false;
  }
  return true;
}

std::string SystemServices::GetClipboardText()
{
  if (IsHeadless()) {
    return State().clipboard;
  }
  std::string text;
  // When the system gives no text, the copy of the last SetClipboardText answers.
  if (!SystemBackend::GetClipboardText(text)) {
    return State().clipboard;
  }
  return text;
}

void SystemServices::OpenURL(const std::string& url, std::function<void(bool opened)> done)
{
  ServicesState& state = State();
  state.last_url = url;
  // Ticket 0 with `opened` false is the answer "not opened". A refused kind of address and a
  // failed start leave it so, and `done` hears it from PollOpenings like any other result.
  ServicesState::Opening opening{url, 0, false, std::move(done)};
  if (state.open_override) {
    opening.opened = state.open_override(url);
  } else if (IsHeadless()) {
    Log::Info("アドレスを開きます (画面なし): " + url);
    opening.opened = true;
  } else if (!url.starts_with("https://") && !url.starts_with("http://") && !url.starts_with("mailto:")) {
    // Only web pages and mail: nothing else of an address reaches the system's opener.
    Log::Warning("開けない種類のアドレスです: " + url);
  } else if (std::string error; (opening.ticket = SystemBackend::StartOpenURL(url, error)) == 0) {
    Log::Warning("アドレスを開けません: " + url + " (" + error + ")");
  }
  state.openings.push_back(std::move(opening));
}

void SystemServices::PollOpenings()
{
  ServicesState& state = State();
  // The index moves on only past entries still under way; after an erase the next entry has the
  // same index. The size is read again each turn, so an address handed over by `done` is looked at
  // in this same call.
  for (size_t i = 0; i < state.openings.size();) {
    ServicesState::Opening& opening = state.openings[i];
    if (opening.ticket != 0) {
      std::string error;
      const int answer = SystemBackend::PollOpenURL(opening.ticket, error);
      if (answer == 0) {
        ++i;
        continue;
      }
      opening.opened = answer > 0;
      if (!opening.opened) {
        Log::Warning("アドレスを開けません: " + opening.url + " (" + error + ")");
      }
    }
    // Told after it leaves the list: the answer may hand over the next address.
    auto done = std::move(opening.done);
    // Copied out because erasing makes the `opening` reference stale.
    const bool opened = opening.opened;
    state.openings.erase(state.openings.begin() + static_cast<std::ptrdiff_t>(i));
    if (done) {
      done(opened);
    }
  }
}

bool SystemServices::HasPendingOpenings()
{
  return !State().openings.empty();
}

void SystemServices::SetOpenOverride(std::function<bool(const std::string& url)> open)
{
  State().open_override = std::move(open);
}

bool SystemServices::ShareWithSystem(const std::string& text, const std::string& subject, const std::string& file_path)
{
  // The headless test comes first, so no share sheet is asked for without a window.
  return !IsHeadless() && SystemBackend::Share(text, subject, file_path);
}

const std::string& SystemServices::GetLastOpenedURL()
{
  // A reference into the shared state: its text changes with the next OpenURL.
  return State().last_url;
}

std::string SystemServices::GetDeviceModel()
{
#ifdef __linux__
  // The firmware's own names; boards without them say so in various ways.
  std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
  const auto unknown = [](const std::string& s) {
    return s.empty() || s.find("O.E.M.") != std::string::npos || s == "System Product Name" || s == "Default string";
  };
  if (!unknown(product)) {
    // The maker is left out when unknown or when the product name already begins with it. An
    // unknown product falls through to the machine type, even if the maker is known.
    return unknown(vendor) || product.starts_with(vendor) ? product : vendor + " " + product;
  }
#endif
  utsname names{};
  if (uname(&names) == 0) {
    return names.machine;
  }
  return SystemBackend::GetPlatformName();
}

std::string SystemServices::GetOperatingSystem()
{
  std::string name;
#ifdef __linux__
  std::ifstream release("/etc/os-release");
  std::string line;
  std::string fallback_name;
  std::string fallback_version;
  while (std::getline(release, line)) {
    // Split at the first '=', so a value may contain more of them; lines without one are skipped.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      continue;
    }
    const std::string key = line.substr(0, eq);
    const std::string value = Trim(line.substr(eq + 1));
    if (key == "PRETTY_NAME") {
      name = value;
    } else if (key == "NAME") {
      fallback_name = value;
    } else if (key == "VERSION_ID") {
      fallback_version = value;
    }
  }
  // NAME and VERSION_ID step in when there is no PRETTY_NAME, and the version may be absent. A
  // missing file leaves all three empty, and the platform's name is used below.
  if (name.empty() && !fallback_name.empty()) {
    name = fallback_version.empty() ? fallback_name : fallback_name + " " + fallback_version;
  }
#endif
  utsname names{};
  const bool have_kernel = uname(&names) == 0;
  if (name.empty()) {
    name = SystemBackend::GetPlatformName();
  }
  if (have_kernel) {
    name += std::string(" (") + names.sysname + " " + names.release + ")";
  }
  return name;
}
