/*
 * Resolves the asset and data folders lazily and keeps each in a global string. An empty string
 * means not set yet, so a setter called before the first getter spares the default lookup. Setting
 * an empty path brings the default back.
 */
#include "platform/core/Paths.h"

#include "platform/core/FolderBackend.h"

#include <filesystem>

#ifndef SORANO_DEFAULT_ASSET_DIR
#define SORANO_DEFAULT_ASSET_DIR "assets"
#endif

namespace {
std::string g_asset_dir;
std::string g_data_dir;

std::string TrimSlash(std::string dir)
{
  // Stops at one character so that the root "/" survives; "save//" becomes "save".
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) {
    dir.pop_back();
  }
  return dir;
}
} // namespace

const std::string& Paths::GetAssetDir()
{
  if (g_asset_dir.empty()) {
    g_asset_dir = GetDefaultAssetDir();
  }
  return g_asset_dir;
}

std::string Paths::GetDefaultAssetDir()
{
  // An installed game keeps its assets beside its program: <prefix>/games (or bin) and
  // <prefix>/share/sorano.
  if (const std::string base = FolderBackend::GetProgramDir(); !base.empty()) {
    const std::filesystem::path installed = std::filesystem::path(base) / ".." / "share" / "sorano" / "assets";
    std::error_code ec;
    // With an error code, a failed check counts as no folder instead of throwing.
    if (std::filesystem::is_directory(installed, ec)) {
      return TrimSlash(std::filesystem::weakly_canonical(installed, ec).string());
    }
  }
  return SORANO_DEFAULT_ASSET_DIR;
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
  // Repeated on every call, so a folder removed during the run is made again; on failure the path
  // is still returned.
  std::filesystem::create_directories(g_data_dir, ec);
  return g_data_dir;
}

void Paths::SetDataDir(std::string dir)
{
  g_data_dir = TrimSlash(std::move(dir));
}

std::string Paths::GetDefaultDataDir()
{
  const std::string dir = FolderBackend::GetUserDataDir("sorano", "soranotama");
  if (dir.empty()) {
    return "./save";
  }
  return TrimSlash(dir);
}
