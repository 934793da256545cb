/*
 * Answers for the window, the clipboard and the platform's name through SDL. The clipboard calls
 * turn SDL's results into a bool and a string of our own.
 */
#include "platform/io/SystemBackend.h"

#include <SDL.h>

#include <cstring>

bool SystemBackend::HasWindowSystem()
{
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

bool SystemBackend::SetClipboardText(const std::string& text, std::string& error)
{
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

bool SystemBackend::GetClipboardText(std::string& out)
{
  char* text = SDL_GetClipboardText();
  if (text == nullptr) {
    return false;
  }
  out = text;
  // SDL hands over the buffer, so it is freed once copied.
  SDL_free(text);
  return true;
}

std::string SystemBackend::GetPlatformName()
{
  return SDL_GetPlatform();
}
