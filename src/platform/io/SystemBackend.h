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

  /// Hands an address to the system's browser or mail program; false with the reason in `error`.
  static bool OpenURL(const std::string& url, std::string& error);

  /// Hands a text, a subject and a picture file (or none: empty) to the system's share sheet;
  /// false when there is none (src/platform/io/desktop/, .../web/).
  static bool Share(const std::string& text, const std::string& subject, const std::string& file_path);

  /// The platform's name ("Linux").
  static std::string GetPlatformName();
};
