#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The server's settings, from the command line over the environment over the defaults.
struct ServerSettings
{
  std::string address = "127.0.0.1";
  int port = 8787;                                 ///< 0: any free port (see port_file)
  std::string port_file;                           ///< when set, the bound port is written there once listening
  std::string storage = "sqlite:sorano-server.db"; ///< "sqlite:PATH" or "postgres:CONNINFO"
  std::string operator_key_file;                   ///< empty: the console is off
  std::string console_dir;                         ///< the console's page files
  std::string web_dir;                             ///< the browser's game (build/web); empty: not served
  int64_t session_seconds = 3600;
  /// An account that never had a device secret (made before them) signs in by its identifier
  /// alone once, and is given its secret then. Off once every player has moved on.
  bool legacy_sign_in = true;
  double rate_per_second = 20; ///< per address and per account; 0: no limit
  double rate_burst = 60;
  int64_t guess_limit = 10; ///< wrong transfer passwords per window and account
  int64_t guess_window_seconds = 3600;
  /// Days a device's date may be off the server's (UTC) for a post to a day's board: 1 covers
  /// every time zone.
  int64_t board_clock_slack_days = 1;
  std::vector<std::string> reserved_keys{"cheat"};
  /// Player-data keys a client writes and never reads back: the backup holds the profile's last
  /// transfer password, which a session (perhaps a stranger's) must not hand out.
  std::vector<std::string> write_only_keys{"Backup"};
  /// Peers whose X-Forwarded-For is believed (the reverse proxies in front), exact addresses.
  std::vector<std::string> trusted_proxies;
  /// Client addresses that may read /metrics (empty: nobody).
  std::vector<std::string> metrics_from{"127.0.0.1", "::1"};
  bool check_config = false; ///< --check-config: check the settings, storage and files, then exit
  // The transfer text of thirty years of daily play is about 220 KB; a value may be about twenty
  // times that, and its JSON form (every double quote escaped) twice as long again.
  size_t body_limit = 8 * 1024 * 1024 + 4096;
  size_t value_limit = 4 * 1024 * 1024;
  // What one account may hold: room for the backup and transfers of decades of play, not for
  // using the server as a file store.
  int64_t keys_per_account = 32;
  int64_t account_bytes = 16 * 1024 * 1024; ///< keys, values and transfer snapshots together
  int64_t transfers_per_day = 10;           ///< issued in any 24 hours
  int threads = 8;
  // The defences of a server that faces the internet without a proxy (see HttpFront).
  int max_connections = 4096;
  int max_connections_per_address = 64;
  int idle_seconds = 5;
  int header_seconds = 5;
  int body_seconds = 10;
  int write_seconds = 10;
  int queue_seconds = 8; ///< under the game's 10 s timeout
  int connections = 8;
  std::string log_level = "info";

  // The proofs behind the boards' top 100 (posted replays, played by the game).
  /// "auto": top-100 values need their replay when this process has a verifier; "on", "off".
  std::string proofs = "auto";
  std::string verifier;        ///< the game program that plays replays (`sorano`); empty: none here
  std::string verifier_assets; ///< its --assets; empty: its own
  /// Builds whose replays are taken ("sorano 0.1.0, box2d 2.4.1"); empty: the verifier's own.
  std::vector<std::string> accepted_builds;
  int verifiers = 1;           ///< verifier threads of this process, when a verifier is given
  bool verify_only = false;    ///< --verify-only: no HTTP, the verifiers alone (another machine's share)
  int64_t verify_seconds = 60; ///< one replay's wall and CPU time
  int64_t verify_memory_mb = 1024;
  int64_t verify_output_kb = 64;
  int64_t lease_seconds = 30;               ///< a post stays this long with a verifier not heard from
  int64_t replay_retention_seconds = 86400; ///< a replay out of every top 100 is kept this long
  size_t replay_limit = 4 * 1024 * 1024;    ///< bytes of one posted replay
  int64_t replays_per_day = 50;             ///< posts with a replay one account may make in 24 hours

  /// Reads the environment (SORANO_SERVER_*) and then the arguments. On a bad setting returns
  /// false with `error` set; `--help` and `--version` return false with `error` empty and the
  /// text in `output`.
  bool Parse(int argc, char** argv, std::string& error, std::string& output);
  static std::string HelpText();
};
