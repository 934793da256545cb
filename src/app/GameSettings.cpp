#include "app/GameSettings.h"

#include "app/CommandLine.h"
#include "services/ServiceConfig.h"

GameSettings GameSettings::FromCommandLine(const CommandLine& options)
{
  GameSettings s;
  s.online.server_url = BackendSettings::ChooseServerUrl(options.server_url);
  s.online.ca_file = options.ca_file;
  // Self-play checks the battle's rules; it reaches for a server only when given one.
  s.online.offline = options.offline || (options.selfplay && options.server_url.empty());
  // --offline is the player's choice: no network at all, for the backend as for anything else.
  s.network.enabled = !options.offline;
  s.network.target_host = s.online.GetHost();
  AdSettings::ParseMode(options.ads, s.ads.mode);
  s.data_dir = options.data_dir;
  s.asset_dir = options.asset_dir;
  s.width = options.width;
  s.height = options.height;
  s.size_given = options.size_given;
  s.record_path = options.record_path;
  s.replay_path = options.replay_path;
  return s;
}

void GameSettings::LoadServiceFile()
{
  ServiceConfig::Load(ServiceConfig::FILE, ads, links);
}
