#pragma once
// Where things live on disk: the packaged read-only asset folder and the per-user persistent
// data folder (the save file, the log). The engine sets both at start-up from the command line
// or the platform's defaults; tests set them to folders of their own.

#include <string>

class Paths
{
public:
  /// The packaged assets, ending without a slash ("…/assets").
  static const std::string& GetAssetDir();
  static void SetAssetDir(std::string dir);

  /// The persistent data folder, ending without a slash; created on first use.
  static const std::string& GetDataDir();
  static void SetDataDir(std::string dir);

  /// The installed assets (<prefix>/share/sorano/assets beside <prefix>/games) when they are
  /// there, else the build's asset folder.
  static std::string GetDefaultAssetDir();

  /// The platform's per-user folder for this game (…/.local/share/soranotama on Linux).
  static std::string GetDefaultDataDir();

  /// `relative` joined to the asset or data folder.
  static std::string Asset(const std::string& relative) { return GetAssetDir() + "/" + relative; }
  static std::string Data(const std::string& relative) { return GetDataDir() + "/" + relative; }
};
