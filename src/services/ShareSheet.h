#pragma once
// Where a share goes: a text, a subject and at most one attached picture. On a phone this is the
// system's share sheet; the desktop build opens our own share panel (SharePanel).

#include <string>

class ShareSheet
{
public:
  virtual ~ShareSheet() = default;
  /// Offers the text (and the picture at `file_path`, when not empty) to the player. Returns at
  /// once; the sheet closes on the player's word. Main thread.
  virtual void Share(const std::string& text, const std::string& subject, const std::string& file_path) = 0;
  /// True while the sheet is open.
  virtual bool IsOpen() const = 0;
};
