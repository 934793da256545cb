#pragma once
// The operating system's side of SystemServices: whether a real window system runs, its
// clipboard, handing an address to the browser, and the platform's name. SystemServices keeps
// the rules (headless runs, the clipboard's copy in memory, logging); the definitions are chosen
// at build time (src/platform/io/sdl/ on the desktop). Main thread only.

#include <string>

class SystemBackend
{
public:
  /// True when video is up on a driver that shows a real window (not a dummy or offscreen one).
  static bool HasWindowSystem();

  /// Puts text on the system clipboard; false with the reason in `error`.
  static bool SetClipboardText(const std::string& text, std::string& error);
  /// The system clipboard's text into `out`; false when the system gave none.
  static bool GetClipboardText(std::string& out);

  /// Starts handing an address to the system's browser or mail program (src/platform/io/desktop/,
  /// .../web/). Returns a ticket above 0, or 0 with the reason in `error` when it could not start.
  static int StartOpenURL(const std::string& url, std::string& error);
  /// How the hand-over `ticket` stands, without waiting: 0 under way, 1 opened, -1 failed (the
  /// reason in `error`). A ticket that has answered 1 or -1 is done with.
  static int PollOpenURL(int ticket, std::string& error);

  /// Hands a text, a subject and a picture file (or none: empty) to the system's share sheet;
  /// false when there is none (src/platform/io/desktop/, .../web/).
  static bool Share(const std::string& text, const std::string& subject, const std::string& file_path);

  /// The platform's name ("Linux").
  static std::string GetPlatformName();
};
