#include "platform/core/Paths.h"

#include <SDL.h>

#include <filesystem>

#ifndef SORANO_DEFAULT_ASSET_DIR
#define SORANO_DEFAULT_ASSET_DIR "assets"
#endif

namespace {
std::string g_asset_dir = SORANO_DEFAULT_ASSET_DIR;
std::string g_data_dir;

std::string TrimSlash(std::string dir)
{
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) {
    dir.pop_back();
  }
  return dir;
}
} // namespace

const std::string& Paths::GetAssetDir()
{
  return g_asset_dir;
}

void Paths::SetAssetDir(std::string dir)
{
  g_asset_dir = TrimSlash(std::move(dir));
}

const std::string& Paths::GetDataDir()
{
  if (g_data_dir.empty()) {
    g_data_dir = GetDefaultDataDir();
  }
  std::error_code ec;
  std::filesystem::create_directories(g_data_dir, ec);
  return g_data_dir;
}

void Paths::SetDataDir(std::string dir)
{
  g_data_dir = TrimSlash(std::move(dir));
}

std::string Paths::GetDefaultDataDir()
{
  char* pref = SDL_GetPrefPath("sorano", "soranotama");
  if (pref == nullptr) {
    return "./save";
  }
  std::string dir = pref;
  SDL_free(pref);
  return TrimSlash(dir);
}
