/*
 * Gets the program and user data folders from SDL as strings, empty when SDL returns null.
 */
#include "platform/core/FolderBackend.h"

#include <SDL.h>

std::string FolderBackend::GetProgramDir()
{
  char* base = SDL_GetBasePath();
  if (base == nullptr) {
    return {};
  }
  std::string dir = base;
  // Freed only after the copy into dir.
  SDL_free(base);
  return dir;
}

std::string FolderBackend::GetUserDataDir(const char* organization, const char* application)
{
  char* pref = SDL_GetPrefPath(organization, application);
  if (pref == nullptr) {
    return {};
  }
  std::string dir = pref;
  SDL_free(pref);
  return dir;
}
