#pragma once
// Small services of the operating system that the game's screens and online code need: the local
// date and its date number, percent-encoding for addresses, the clipboard, opening an address in
// the system's browser or mail program, and the device's model and operating system.
//
// All static, main thread only. Without a window (headless runs, tests) the clipboard lives in
// memory and addresses are logged and remembered instead of opened.

#include <functional>
#include <string>
#include <string_view>

/// A calendar day of the local calendar.
struct CalendarDate
{
  int year = 0;
  int month = 0; ///< 1 to 12
  int day = 0;   ///< 1 to 31

  constexpr bool operator==(const CalendarDate&) const = default;
};

class SystemServices
{
public:
  /// Today in the device's local time zone, or the override when one is set.
  static CalendarDate GetToday();
  /// Today's date number: the digits "yyyyMMdd" read as an integer (20240507).
  static int GetDateNumber();
  /// Makes "today" a fixed day (tests, and tools that replay a day). `date_number` must be a
  /// valid yyyyMMdd day.
  static void SetDateOverride(int date_number);
  static void ClearDateOverride();

  static int ToDateNumber(CalendarDate date);
  /// The day of a date number; {0, 0, 0} when the number is not a valid day (0, the all-time
  /// board's number, included).
  static CalendarDate FromDateNumber(int date_number);
  static bool IsValidDate(CalendarDate date);
  /// The date number `days` days after (negative: before) `date_number`, across months and
  /// years. `date_number` must be a valid day.
  static int AddDays(int date_number, int days);
  /// `date` written with a pattern: "yyyy" the year in four digits, "MM" and "dd" month and day in
  /// two, "M" and "d" without a leading zero; every other character is copied.
  static std::string FormatDate(CalendarDate date, std::string_view pattern);

  /// `text` (UTF-8) as URI data: the RFC 3986 unreserved characters A-Z a-z 0-9 - . _ ~ stay,
  /// every other byte becomes %XX with upper-case hex digits.
  static std::string EscapeUriData(std::string_view text);

  /// Puts text on the system clipboard (in memory without a window). False when the system
  /// refused; the text is then still kept in memory.
  static bool SetClipboardText(const std::string& text);
  /// The clipboard's text; empty when there is none.
  static std::string GetClipboardText();

  /// Hands an address (https:, http:, mailto:) to the system's browser or mail program and
  /// returns at once; `done` hears whether the system opened it, from PollOpenings in a later
  /// frame (the system answers in its own time). Headless: logged, not opened, and told opened.
  /// The address is remembered either way.
  static void OpenURL(const std::string& url, std::function<void(bool opened)> done = {});
  /// Tells the addresses handed over whose answer has come; the engine calls it every frame.
  static void PollOpenings();
  static bool HasPendingOpenings();
  /// Answers every OpenURL with `open` (tests: a system that cannot open), in place of the
  /// system; an empty function restores it.
  static void SetOpenOverride(std::function<bool(const std::string& url)> open);
  /// Offers a text (and the picture file at `file_path`, when not empty) to the system's own
  /// share sheet and returns at once. False when the platform has none (the desktop), so the
  /// caller shows its own; headless never shares.
  static bool ShareWithSystem(const std::string& text, const std::string& subject, const std::string& file_path);
  /// The last address given to OpenURL, empty before the first.
  static const std::string& GetLastOpenedURL();

  /// The device's maker and model ("LENOVO 20XW"), or the machine type when unknown.
  static std::string GetDeviceModel();
  /// The operating system's name and version ("Debian GNU/Linux 12 (bookworm) (Linux 6.1.0)").
  static std::string GetOperatingSystem();

  /// True when no real window exists (no video, or a stand-in video driver).
  static bool IsHeadless();
};
