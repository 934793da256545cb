#pragma once
// Everything the game is told from outside, as one value: built once from the command line, the
// environment (SORANO_SERVER) and the publisher's file (Data/services.json), then handed to the
// engine (its options) and to the managers as the layout makes them (GameComponents). Nothing
// reads the command line or the environment anywhere else, and nothing changes these values once
// the scene is built; a test builds the value it needs and hands it to Application::BuildScene.

#include "online/BackendClient.h"
#include "online/ServerManager.h"
#include "platform/io/NetworkReachability.h"
#include "services/AdmobManager.h"
#include "services/SocialManager.h"

#include <string>

struct CommandLine;

struct GameSettings
{
  BackendSettings online = ServerManager::OfflineSettings(); ///< the server's address, or offline
  ServerManager::TransportFactory transport;                 ///< in place of HTTP (tests)
  AdSettings ads;                                            ///< unit identifiers, the house ads' mode
  AdmobManager::ProviderFactory ad_provider;                 ///< in place of the house ads (tests)
  SocialSettings links;                                      ///< the links and the share address
  SocialManager::ShareSheetFactory share_sheet;              ///< in place of the share panel (tests)
  NetworkSettings network;                                   ///< for the engine: offline, the server's host

  std::string data_dir;  ///< the save, the log and the replays (empty: the per-user folder)
  std::string asset_dir; ///< the packaged assets (empty: beside the program or the build's)
  int width = 540;       ///< the window or the headless screen, in pixels
  int height = 960;
  bool size_given = false;    ///< the size was asked for: the window's kept size is not used
  std::string record_path;    ///< also write the session's replay here
  std::string replay_path;    ///< play this replay back instead of a session
  std::string replay_program; ///< the program that plays a board's replay (empty: this one; tests name the game's)

  /// The settings of a session started with `options` and the environment. The publisher's file
  /// is read by LoadServiceFile, once the asset folder is known.
  static GameSettings FromCommandLine(const CommandLine& options);
  /// Reads Data/services.json of the asset folder into `ads` and `links` (a warning and the
  /// defaults for what it cannot read).
  void LoadServiceFile();
};
