#include "platform/io/SystemBackend.h"

bool SystemBackend::Share(const std::string& text, const std::string& subject, const std::string& file_path)
{
  (void)text;
  (void)subject;
  (void)file_path;
  return false; // the desktop has no share sheet of the system's; the game shows its own panel
}
