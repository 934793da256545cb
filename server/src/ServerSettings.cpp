/*
 * Turns the process environment and the command line into a checked ServerSettings. Parse() first
 * collects raw texts in a map keyed by option name, the environment going in before the arguments
 * so that an argument replaces its variable, and then converts and range-checks each entry into
 * its field. The small parsers ahead of it report failure by returning false, which Parse() turns
 * into one message naming the option. Fields that no option sets keep the defaults of the struct,
 * apart from console_dir, whose default comes from a build macro.
 */
#include "ServerSettings.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

#ifndef SORANO_CONSOLE_DIR
// Used when the build defines no directory of its own; being relative, it is looked up from the
// working directory of the process.
#define SORANO_CONSOLE_DIR "console"
#endif

namespace {
// Accepts a text only when all of it is one integer within low … high, both ends included. An
// out-of-range number is still written to `out`, so a caller may use `out` only after a true
// return.
bool ToInt(const std::string& text, int64_t low, int64_t high, int64_t& out)
{
  // Eighteen characters stay below the largest int64_t, which has nineteen digits, so the
  // conversion cannot overflow.
  if (text.empty() || text.size() > 18) {
    return false;
  }
  size_t used = 0;
  try {
    out = std::stoll(text, &used);
  } catch (...) {
    return false;
  }
  // stoll stops quietly at the first character it cannot use: "12abc" gives 12 with `used` 2
  // against a size of 5, and is refused here.
  return used == text.size() && out >= low && out <= high;
}

// The counterpart of ToInt() for fractions such as "0.5". It has no upper bound, and like ToInt()
// it may have written `out` before it returns false.
bool ToReal(const std::string& text, double& out)
{
  size_t used = 0;
  try {
    out = std::stod(text, &used);
  } catch (...) {
    return false;
  }
  // The comparison with zero refuses NaN as well as negative numbers, because it is false for NaN.
  return used == text.size() && out >= 0;
}

// Splits at commas and drops empty items, so "a,,b," gives "a" and "b", and an empty text gives an
// empty list. Spaces are kept: "a, b" gives "a" and " b".
std::vector<std::string> SplitList(const std::string& text)
{
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (!item.empty()) {
      out.push_back(item);
    }
  }
  return out;
}
} // namespace

// The defaults in this text are written by hand and repeat the initialisers in the struct, so a
// changed default or a new option has to be entered here too.
std::string ServerSettings::HelpText()
{
  return R"(sorano-server: the online backend of ソラノタマ (boards, player data, transfers, console)

usage: sorano-server [options]

  --address ADDR          address to listen on (SORANO_SERVER_ADDRESS; default 127.0.0.1)
  --port N                port (SORANO_SERVER_PORT; default 8787; 0 picks a free one)
  --port-file FILE        write the port there once listening (for scripts and tests)
  --storage SPEC          sqlite:PATH (default sqlite:sorano-server.db) or postgres:CONNINFO,
                          a libpq string such as "host=127.0.0.1 port=5432 dbname=sorano"
                          (SORANO_SERVER_STORAGE)
  --operator-key-file F   file holding the operators' console key, at least 24 characters
                          (SORANO_OPERATOR_KEY_FILE; without it the console is off)
  --console-dir DIR       the console's page files (SORANO_CONSOLE_DIR)
  --web-dir DIR           serve the browser's game (the folder bash scripts/web.sh builds) at /play/
                          (SORANO_SERVER_WEB_DIR)
  --session-seconds N     lifetime of a sign-in session (default 3600)
  --legacy-sign-in on|off an account from before device secrets signs in by its identifier
                          alone once and is given its secret (default on)
  --rate R                requests per second allowed per address and per account (default 20;
                          0 turns the limit off)
  --burst N               requests allowed at once above the rate (default 60)
  --guess-limit N         wrong transfer passwords per account (default 10)
  --guess-window N        ... counted over this many seconds (default 3600)
  --write-only-keys K,K   player-data keys a client may write but never read back (default
                          Backup: it holds the last transfer password)
  --board-clock-slack D   days a device's date may differ from the server's (UTC) when it
                          posts to a day's board (default 1: every time zone); other days'
                          boards take no posts
  --reserved-keys K,K     player-data keys only operators may write ("cheat" always is)
  --trusted-proxies A,A   addresses of the reverse proxies in front (SORANO_TRUSTED_PROXIES):
                          from them, and only from them, the client's address is taken from
                          X-Forwarded-For (or X-Real-IP); they have no cap on connections
  --value-limit B         bytes of one player-data value or transfer snapshot (default 4194304)
  --keys-per-account N    player-data keys of one account (default 32)
  --account-bytes B       bytes of one account's keys, values and snapshots (default 16777216)
  --transfers-per-day N   transfers one account may issue in 24 hours (default 10)
  --metrics-from A,A      client addresses that may read /metrics (default 127.0.0.1,::1;
                          "none" for nobody)
  --threads N             request threads (default 8)
  --connections N         database connections (default 8)
  --max-connections N     open connections at once (default 4096)
  --max-connections-per-address N
                          open connections from one address (default 64; proxies have none)
  --idle-timeout S        a connection without a request is closed after S seconds (default 5)
  --header-timeout S      a request's headers must arrive within S seconds (default 5)
  --body-timeout S        ... and its body within S seconds more (default 10)
  --write-timeout S       an answer must be taken within S seconds (default 10)
  --queue-timeout S       a request read but not started within S seconds is answered 503
                          (default 8, under the game's own 10 s)
  --proofs auto|on|off    a value for a board's top 100 stands only once its replay has
                          played (auto, the default: when this process has a verifier; on: for
                          processes whose verifiers run elsewhere)
  --verifier PATH         the game program that plays posted replays to prove top floors
                          (SORANO_SERVER_VERIFIER; e.g. build/release/sorano); without it
                          this process verifies nothing and such posts wait
  --verifier-assets DIR   the assets the verifier plays with (default: its own)
  --accepted-builds B;B   builds whose replays are taken, separated by ";" (default: the
                          verifier's own build)
  --verifiers N           verifier threads of this process (default 1)
  --verify-only           verify only: no HTTP (more verifiers for one PostgreSQL)
  --verify-seconds S      a replay plays at most S seconds, wall and CPU (default 60)
  --verify-memory-mb M    ... in at most M MiB of resident memory (default 1024)
  --verify-output-kb K    ... printing at most K KiB (default 64)
  --lease-seconds S       a post goes back to the queue S seconds after its verifier was
                          last heard from (default 30)
  --replay-retention S    a replay out of every board's top 100 is kept S seconds more
                          (default 86400)
  --replay-limit B        bytes of one posted replay (default 4194304)
  --replays-per-day N     posts with a replay one account may make in 24 hours (default 50)
  --log-level L           debug, info, warn or error (SORANO_SERVER_LOG_LEVEL; default info)
  --check-config          check the settings, the operator key, the console's files and the
                          storage, print what was found and exit (0: it may start)
  --help, --version

Stops cleanly on SIGTERM or SIGINT: requests in flight are finished first.
)";
}

// Works in two passes: gather texts, then check and store them. Since fields are assigned as the
// second pass goes along, a false return can leave some of them changed, and the object should not
// be used as settings then.
bool ServerSettings::Parse(int argc, char** argv, std::string& error, std::string& output)
{
  // Set before the options are read, so that the variable or --console-dir can still replace it.
  console_dir = SORANO_CONSOLE_DIR;
  // One text per option name, the last writer winning. The map is also walked in alphabetical
  // order, which decides the error reported when several values are bad: "--port x --burst 0"
  // complains about burst.
  std::map<std::string, std::string> given;
  const std::pair<const char*, const char*> ENVIRONMENT[] = {
      {"SORANO_SERVER_ADDRESS", "address"},          {"SORANO_SERVER_PORT", "port"},
      {"SORANO_SERVER_STORAGE", "storage"},          {"SORANO_OPERATOR_KEY_FILE", "operator-key-file"},
      {"SORANO_CONSOLE_DIR", "console-dir"},         {"SORANO_SERVER_LOG_LEVEL", "log-level"},
      {"SORANO_TRUSTED_PROXIES", "trusted-proxies"}, {"SORANO_SERVER_WEB_DIR", "web-dir"},
      {"SORANO_SERVER_VERIFIER", "verifier"},
  };
  for (const auto& [variable, name] : ENVIRONMENT) {
    // An unset variable is skipped, but one set to nothing counts as given: an empty
    // SORANO_SERVER_PORT fails the number check later, with a message that names --port.
    if (const char* value = std::getenv(variable)) {
      given[name] = value;
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Answered as soon as it is reached, before any gathered value is checked, so help is
    // available even beside a bad setting.
    if (arg == "--help" || arg == "-h") {
      output = HelpText();
      return false;
    }
    // Options without a value have to be matched before the general case below, which would
    // otherwise swallow the next argument as their value. The match is exact: "--check-config=1"
    // falls through and ends as an unknown option.
    if (arg == "--check-config") {
      check_config = true;
      continue;
    }
    if (arg == "--verify-only") {
      verify_only = true;
      continue;
    }
    if (arg == "--version") {
      output = "sorano-server 1\n";
      return false;
    }
    if (arg.rfind("--", 0) != 0) {
      error = "unexpected argument: " + arg;
      return false;
    }
    std::string name = arg.substr(2);
    std::string value;
    const size_t eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like, and the increment keeps the loop from
      // reading it again. In "--port --threads 4" the port becomes "--threads", and "4" is then an
      // unexpected argument.
      value = argv[++i];
    } else {
      error = "--" + name + " needs a value";
      return false;
    }
    given[name] = value;
  }

  // Holds a number on its way into a field narrower than or different from int64_t. The branches
  // below cast it before `ok` is looked at; a value that failed its check is stored too, but the
  // test at the end of the loop body then ends Parse().
  int64_t n = 0;
  for (const auto& [name, value] : given) {
    bool ok = true;
    if (name == "address") {
      address = value;
    } else if (name == "port") {
      ok = ToInt(value, 0, 65535, n);
      port = static_cast<int>(n);
    } else if (name == "port-file") {
      port_file = value;
    } else if (name == "storage") {
      storage = value;
      // Only the prefix is checked here; whether the path or the connection string works shows
      // when the storage is opened.
      ok = value.rfind("sqlite:", 0) == 0 || value.rfind("postgres:", 0) == 0;
    } else if (name == "operator-key-file") {
      operator_key_file = value;
    } else if (name == "console-dir") {
      console_dir = value;
    } else if (name == "web-dir") {
      web_dir = value;
    } else if (name == "legacy-sign-in") {
      // Any other word stores false in the field but also clears `ok`, so it ends in an error and
      // is not taken as "off".
      ok = value == "on" || value == "off";
      legacy_sign_in = value == "on";
    } else if (name == "session-seconds") {
      ok = ToInt(value, 1, 30LL * 24 * 3600, session_seconds);
    } else if (name == "rate") {
      // Zero passes, since it means that there is no limit.
      ok = ToReal(value, rate_per_second);
    } else if (name == "burst") {
      // A burst needs at least one whole request, so 0.5 is refused although ToReal() accepts it.
      ok = ToReal(value, rate_burst) && rate_burst >= 1;
    } else if (name == "guess-limit") {
      ok = ToInt(value, 1, 1000000, guess_limit);
    } else if (name == "guess-window") {
      ok = ToInt(value, 1, 30LL * 24 * 3600, guess_window_seconds);
    } else if (name == "write-only-keys") {
      // The given list replaces the default one, so "Backup" has to be named again to stay
      // write-only.
      write_only_keys = SplitList(value);
    } else if (name == "board-clock-slack") {
      ok = ToInt(value, 0, 1000000, board_clock_slack_days);
    } else if (name == "reserved-keys") {
      reserved_keys = SplitList(value);
      // Added after the list is replaced, so that no setting can drop this key. Naming it in the
      // option as well only leaves it in the list twice.
      reserved_keys.push_back("cheat");
    } else if (name == "trusted-proxies") {
      trusted_proxies = SplitList(value);
      for (const std::string& a : trusted_proxies) {
        // Room for the larger of the two binary forms. The bytes are thrown away: inet_pton serves
        // only as a check, and the list keeps the addresses as text.
        unsigned char bytes[sizeof(in6_addr)];
        ok = ok && (inet_pton(AF_INET, a.c_str(), bytes) == 1 || inet_pton(AF_INET6, a.c_str(), bytes) == 1);
      }
    } else if (name == "value-limit") {
      // The upper bound belongs with body_limit, which no option changes: a 4 MiB value whose
      // every byte doubles when escaped takes 8 MiB, and body_limit leaves 4096 bytes beyond that.
      // Raising one calls for raising the other.
      ok = ToInt(value, 1, 4 * 1024 * 1024, n);
      value_limit = static_cast<size_t>(n);
    } else if (name == "keys-per-account") {
      ok = ToInt(value, 1, 1000000, keys_per_account);
    } else if (name == "account-bytes") {
      // The LL suffix is needed, as shifting a 32-bit int by 40 is undefined. The bound is 1 TiB.
      ok = ToInt(value, 1, 1LL << 40, account_bytes);
    } else if (name == "transfers-per-day") {
      ok = ToInt(value, 1, 1000000, transfers_per_day);
    } else if (name == "metrics-from") {
      // "none" counts only as the whole value; inside a list it is checked as an address and
      // refused.
      metrics_from = value == "none" ? std::vector<std::string>{} : SplitList(value);
      for (const std::string& a : metrics_from) {
        unsigned char bytes[sizeof(in6_addr)];
        ok = ok && (inet_pton(AF_INET, a.c_str(), bytes) == 1 || inet_pton(AF_INET6, a.c_str(), bytes) == 1);
      }
    } else if (name == "threads") {
      ok = ToInt(value, 1, 1024, n);
      threads = static_cast<int>(n);
    } else if (name == "connections") {
      ok = ToInt(value, 1, 1024, n);
      connections = static_cast<int>(n);
    } else if (name == "max-connections") {
      ok = ToInt(value, 1, 1000000, n);
      max_connections = static_cast<int>(n);
    } else if (name == "max-connections-per-address") {
      ok = ToInt(value, 1, 1000000, n);
      max_connections_per_address = static_cast<int>(n);
    } else if (name == "idle-timeout" || name == "header-timeout" || name == "body-timeout" ||
               name == "write-timeout" || name == "queue-timeout") {
      ok = ToInt(value, 1, 3600, n);
      // Picks the field for the shared conversion. The last arm stands for queue-timeout without
      // testing for it, so a new timeout must be added both to the condition above and to this
      // chain.
      int& seconds = name == "idle-timeout"     ? idle_seconds
                     : name == "header-timeout" ? header_seconds
                     : name == "body-timeout"   ? body_seconds
                     : name == "write-timeout"  ? write_seconds
                                                : queue_seconds;
      seconds = static_cast<int>(n);
    } else if (name == "proofs") {
      proofs = value;
      ok = value == "auto" || value == "on" || value == "off";
    } else if (name == "verifier") {
      verifier = value;
    } else if (name == "verifier-assets") {
      verifier_assets = value;
    } else if (name == "accepted-builds") {
      // Split at semicolons and not with SplitList(), because a build's own text holds a comma, as
      // in "sorano 0.1.0, box2d 2.4.1". A space after a semicolon stays part of the build.
      accepted_builds.clear();
      std::stringstream in(value);
      std::string item;
      while (std::getline(in, item, ';')) {
        if (!item.empty()) {
          accepted_builds.push_back(item);
        }
      }
    } else if (name == "verifiers") {
      ok = ToInt(value, 0, 256, n);
      verifiers = static_cast<int>(n);
    } else if (name == "verify-seconds") {
      ok = ToInt(value, 1, 3600, verify_seconds);
    } else if (name == "verify-memory-mb") {
      ok = ToInt(value, 16, 1 << 20, verify_memory_mb);
    } else if (name == "verify-output-kb") {
      ok = ToInt(value, 1, 1 << 20, verify_output_kb);
    } else if (name == "lease-seconds") {
      ok = ToInt(value, 1, 3600, lease_seconds);
    } else if (name == "replay-retention") {
      ok = ToInt(value, 0, 365LL * 24 * 3600, replay_retention_seconds);
    } else if (name == "replay-limit") {
      // The cap of 6 MiB keeps a replay below body_limit, which is a little over 8 MiB.
      ok = ToInt(value, 1024, 6 * 1024 * 1024, n);
      replay_limit = static_cast<size_t>(n);
    } else if (name == "replays-per-day") {
      ok = ToInt(value, 1, 1000000, replays_per_day);
    } else if (name == "log-level") {
      log_level = value;
      ok = value == "debug" || value == "info" || value == "warn" || value == "error";
    } else {
      // Only an argument can lead here, as the environment table above holds known names alone.
      error = "unknown option --" + name + " (see --help)";
      return false;
    }
    if (!ok) {
      error = "bad value for --" + name + " (see --help)";
      return false;
    }
  }
  return true;
}
