#pragma once
// The platform's answer to where the program and the player's own files live. The engine's
// folder logic (Paths) asks here and decides; the definitions are chosen at build time
// (src/platform/core/sdl/ on the desktop).

#include <string>

class FolderBackend
{
public:
  /// The folder the running program's file is in, ending with a separator; empty when the
  /// platform cannot tell.
  static std::string GetProgramDir();
  /// The per-user folder for `application` by `organization`, created by the platform when
  /// missing and ending with a separator; empty when there is none.
  static std::string GetUserDataDir(const char* organization, const char* application);
};
