/*
 * Answers the game's HTTP API: sign-in, player data, boards whose top values need a replay, names,
 * and transfers between devices. Register ties a table of methods and path patterns to plain
 * functions that keep no state of their own; they work on the server's settings, its store and its
 * proof store. A handler typically checks who is asking, then the path and body, and only then
 * changes stored data. The checking helpers write the error answer themselves, so a handler must
 * return at once when one reports a refusal, or a second answer would overwrite the first.
 */
#include "ApiRoutes.h"

#include "GameServer.h"
#include "Log.h"
#include "ReplayCheck.h"
#include "SecretTools.h"
#include "Validation.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>

using json = nlohmann::json;

namespace {
// The largest signed 32-bit number. The error text in PostStat spells it out, so the two change
// together.
constexpr int64_t VALUE_MAX = 2147483647;
// SetName's error text repeats this number.
constexpr int64_t DISPLAY_NAME_MAX = 32;
// For Page this is both the highest count and the one used when none is given; Around shares the
// limit but defaults to 1.
constexpr int64_t PAGE_MAX = 100;
// The doubled backslash makes the caller read the escape as text instead of receiving the
// character itself.
constexpr const char* NUL_MESSAGE = "a text may not hold the NUL character (\\u0000)";

// Returns false so that a checking function can answer and fail in one statement, as in `return
// BadRequest(...)`. The handlers that return nothing ignore the result and must return by
// themselves.
bool BadRequest(httplib::Response& res, const std::string& message)
{
  GameServer::Fail(res, 400, "bad_request", message);
  return false;
}

/// A query parameter as a number, `fallback` when absent.
bool QueryNumber(const httplib::Request& req, httplib::Response& res, const char* name, int64_t low, int64_t high,
                 int64_t fallback, int64_t& out)
{
  if (!req.has_param(name)) {
    // The fallback is taken as it is, without the range check, so a caller must pass one that
    // already lies within low and high.
    out = fallback;
    return true;
  }
  if (!Validation::ParseNumber(req.get_param_value(name), low, high, out)) {
    return BadRequest(res, std::string(name) + " must be a whole number from " + std::to_string(low) + " to " +
                               std::to_string(high));
  }
  return true;
}

// The player's ID goes into the hash with the password. Issuing, looking up and using a transfer
// must all hash through here with the same ID, or a stored transfer would not be found again.
std::string PasswordHash(const std::string& player_id, const std::string& password)
{
  return SecretTools::TransferHash(player_id, password);
}

/// Refuses a transfer request when its account has used up its wrong guesses. They are counted
/// by account only: an address can be a whole mobile network or a proxy, and one player's wrong
/// guesses must not lock another player's own transfers.
bool GuessesLeft(GameServer& server, httplib::Response& res, const std::string& player)
{
  const ServerSettings& s = server.Settings();
  const int64_t now = GameServer::NowMs();
  const int64_t window = s.guess_window_seconds * 1000;
  int64_t retry_ms = 0;
  // Only guesses from the last window are asked for, so old ones stop counting by themselves. The
  // "account:" key must stay the same as the one CountWrongGuess writes, or no guess would ever be
  // found.
  const GameStore::GuessCount c = server.Store().CountGuesses("account:" + player, now - window);
  if (c.count >= s.guess_limit) {
    // The wait ends when the oldest counted guess leaves the window. With a window of 600 seconds
    // and the oldest guess 200 seconds ago, 400000 ms are left.
    retry_ms = c.oldest_ms + window - now;
  }
  // Below the limit retry_ms is still 0, so this one test covers both an account with guesses left
  // and one whose oldest guess has just run out.
  if (retry_ms <= 0) {
    return true;
  }
  Log::Warn("transfer lookups refused for player " + player + ": too many wrong passwords");
  server.CountLimit("guesses");
  // Retry-After is in whole seconds and is rounded up, so that a caller who waits that long does
  // not come back too early: 1500 ms gives (1500 + 999) / 1000 = 2.
  res.set_header("Retry-After", std::to_string(std::max<int64_t>(1, (retry_ms + 999) / 1000)));
  GameServer::Fail(res, 429, "rate_limited", "too many wrong transfer passwords; try again later");
  return false;
}

// Adds to the count that GuessesLeft reads. It is called after the store has answered, so a
// handler has to ask GuessesLeft before it tries a password.
void CountWrongGuess(GameServer& server, const std::string& player)
{
  server.Store().AddGuess({"account:" + player}, GameServer::NowMs());
  Log::Info("wrong transfer password for player " + player);
}

// The values are given by position, so their order here must follow the fields of
// GameStore::Quota: keys, bytes, transfers a day.
GameStore::Quota QuotaOf(const GameServer& server)
{
  const ServerSettings& s = server.Settings();
  return GameStore::Quota{s.keys_per_account, s.account_bytes, s.transfers_per_day};
}

/// Answers a write that the account's quota refused; false when there was none.
bool OverQuota(GameServer& server, httplib::Response& res, GameStore::eQuotaResult result, const std::string& player)
{
  const ServerSettings& s = server.Settings();
  switch (result) {
  case GameStore::eQuotaResult::TYPE_OVER_KEYS:
    GameServer::Fail(res, 413, "over_quota",
                     "an account holds at most " + std::to_string(s.keys_per_account) + " keys; nothing was stored");
    break;
  case GameStore::eQuotaResult::TYPE_OVER_BYTES:
    GameServer::Fail(res, 413, "over_quota",
                     "an account holds at most " + std::to_string(s.account_bytes) +
                         " bytes of data and transfers; nothing was stored");
    break;
  case GameStore::eQuotaResult::TYPE_OVER_DAILY:
    // A fixed hour, not the time at which the daily count really allows another transfer.
    res.set_header("Retry-After", "3600");
    GameServer::Fail(res, 429, "over_quota",
                     "an account issues at most " + std::to_string(s.transfers_per_day) +
                         " transfers a day; nothing was stored");
    break;
  // Every result that is not about the quota lands here, TYPE_CLASH included; IssueTransfer relies
  // on that and handles the clash after this call.
  default: return false;
  }
  Log::Info("over its quota: player " + player);
  server.CountLimit("quota");
  return true;
}

// Compares the whole key, case included, so a key that merely begins like a reserved one can be
// written.
bool IsReserved(const GameServer& server, const std::string& key)
{
  const auto& keys = server.Settings().reserved_keys;
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

/// The board of a path, checked; answers 400 otherwise.
bool BoardOf(const httplib::Request& req, httplib::Response& res, std::string& board)
{
  // The first group of the route's pattern. This works only for routes whose first group is the
  // board.
  board = req.matches[1];
  // BadRequest runs only when the board is refused, and its false becomes the result.
  return Validation::IsBoard(board) || BadRequest(res, "a board is Ranking_ and 0 or a real date as yyyyMMdd");
}

/// A device secret as the server hands them out: URL-safe base64, and never longer than 128.
bool IsDeviceSecret(const std::string& text)
{
  // The empty text needs its own test, because a search for a foreign character finds none in it
  // and would let it pass.
  return !text.empty() && text.size() <= 128 &&
         text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
             std::string::npos;
}

// The data key under which PostProof looks up the player's save to judge how a replay may start.
constexpr const char* BACKUP_KEY = "Backup";

// The "device:" prefix keeps these hashes apart from the "account:" ones: the same text used as an
// identifier and as a secret is hashed from different input. Changing the prefix would make every
// secret stored so far fail to match.
std::string SecretHash(const std::string& secret)
{
  return SecretTools::Hash("device:" + secret);
}

/// The answer that opens a session: {"player_id", "created", "token", "expires_in"} and, when
/// this device was given a secret now, "device_secret" (shown this once, stored only hashed).
json SessionAnswer(const GameServer& server, const std::string& player_id, bool created, const std::string& token,
                   const std::string& secret)
{
  json answer{{"player_id", player_id},
              {"created", created},
              {"token", token},
              {"expires_in", server.Settings().session_seconds}};
  // An empty secret means that none was given now, and the field is then left out altogether, not
  // sent empty.
  if (!secret.empty()) {
    answer["device_secret"] = secret;
  }
  return answer;
}

/// The body's "custom_id", checked; answers 400 otherwise.
bool CustomIdOf(const json& body, httplib::Response& res, std::string& custom_id)
{
  const auto id = body.find("custom_id");
  // The order matters: get<std::string>() throws on a value that is not a string, so the type is
  // tested before the text is read.
  if (id == body.end() || !id->is_string() || !Validation::IsCustomId(id->get<std::string>())) {
    return BadRequest(res, "custom_id must be 16 characters of the identifier alphabet");
  }
  custom_id = id->get<std::string>();
  return true;
}

// Signs a device in or creates its account. The request's optional fields are checked here, but
// the decision is made in one store call, whose result tells three outcomes apart: no account,
// identifier taken, or signed in.
void Login(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  // There is no session yet to limit by, so the address is what counts. This comes before the body
  // is parsed, so a refused caller does not cost that work.
  if (!server.Admit("address:" + server.ClientAddress(req), res)) {
    return;
  }
  json body;
  std::string custom_id;
  if (!GameServer::ParseBody(req, res, body) || !CustomIdOf(body, res, custom_id)) {
    return;
  }
  const auto create = body.find("create");
  if (create != body.end() && !create->is_boolean()) {
    BadRequest(res, "create must be true or false");
    return;
  }
  const auto secret = body.find("secret");
  // A secret that is sent must be well formed; only leaving the field out means that the device
  // has none. The store then gets an empty text where the hash would be.
  if (secret != body.end() && (!secret->is_string() || !IsDeviceSecret(secret->get<std::string>()))) {
    BadRequest(res, "secret must be the device secret this server gave");
    return;
  }
  const auto keeps = body.find("keeps_secret");
  if (keeps != body.end() && !keeps->is_boolean()) {
    BadRequest(res, "keeps_secret must be true or false");
    return;
  }
  // A flag left out counts as false, so an account is created only when the body says so outright.
  const bool keeps_secret = keeps != body.end() && keeps->get<bool>();
  const bool may_create = create != body.end() && create->get<bool>();
  const std::string token = SecretTools::RandomToken(32);
  // Drawn before it is known whether it will be needed, because the store takes its hash in the
  // same call that decides. When r.issued is false, the text is dropped and the caller never sees
  // it.
  const std::string fresh_secret = SecretTools::RandomToken(32);
  const int64_t now = GameServer::NowMs();
  // The store receives only hashes of the identifier, secrets and token. The settings give the
  // session in seconds and the store takes milliseconds: 3600 seconds become now + 3600000.
  const GameStore::LoginResult r =
      server.Store().Login(SecretTools::Hash("account:" + custom_id),
                           secret != body.end() ? SecretHash(secret->get<std::string>()) : std::string(), may_create,
                           SecretHash(fresh_secret), keeps_secret, server.Settings().legacy_sign_in,
                           SecretTools::Hash(token), now + server.Settings().session_seconds * 1000, now);
  if (!r.found) {
    Log::Info("sign-in refused: no account under the identifier and secret");
    GameServer::Fail(res, 404, "not_found", "no account has this identifier and device secret");
    return;
  }
  if (!r.signed_in) {
    // Creation asked under an identifier already taken: the caller draws another.
    GameServer::Reply(res, 200, json{{"created", false}});
    return;
  }
  Log::Info(
      std::string(r.created ? "account created: " : (r.issued ? "signed in, device secret given: " : "signed in: ")) +
      r.player_id);
  // The secret goes out only if the store issued it in this call. Sending it otherwise would make
  // the device keep a secret that opens nothing.
  GameServer::Reply(res, 200, SessionAnswer(server, r.player_id, r.created, token, r.issued ? fresh_secret : ""));
}

// Returns the player's data, either for the keys named in the query or without a list of keys. One
// bad key refuses the whole request.
void ReadData(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  const auto player = server.Authenticate(req, res);
  if (!player) {
    return;
  }
  std::vector<std::string> keys;
  const bool named = req.has_param("keys");
  if (named) {
    const std::string list = req.get_param_value("keys");
    size_t from = 0;
    // The comparison includes the end so that an empty last part is seen too. "a,b" gives a at 0
    // and b at 2, then from is 4 and the loop ends; "a," gives a and then an empty key, which is
    // refused, as is an empty list.
    while (from <= list.size()) {
      // After the last comma find returns npos, the largest size_t, and the minimum turns it into
      // the end of the list.
      const size_t comma = std::min(list.find(',', from), list.size());
      const std::string key = list.substr(from, comma - from);
      if (!Validation::IsDataKey(key)) {
        BadRequest(res, "keys must be a comma-separated list of keys of [A-Za-z0-9_], 1 to 64 long");
        return;
      }
      keys.push_back(key);
      from = comma + 1;
    }
    // Counts the parts of the list, so a key named twice counts twice.
    if (keys.size() > 100) {
      BadRequest(res, "at most 100 keys at once");
      return;
    }
  }
  // Without a "keys" parameter the store gets a null pointer, not an empty list, so the two cases
  // stay distinct.
  auto data = server.Store().ReadData(*player, named ? &keys : nullptr, server.Settings().account_bytes,
                                      server.Settings().write_only_keys);
  if (!data) {
    // Only an account filled before its quota was lowered gets here.
    server.CountLimit("quota");
    GameServer::Fail(res, 413, "over_quota", "the data asked for is over the account's quota; ask for fewer keys");
    return;
  }
  GameServer::Reply(res, 200, json{{"data", *data}});
}

// Stores one value under the key in the path. The key is judged before the body is parsed, so a
// write that can never succeed is refused early.
void WriteData(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  const auto player = server.Authenticate(req, res);
  if (!player) {
    return;
  }
  const std::string key = req.matches[1];
  if (!Validation::IsDataKey(key)) {
    BadRequest(res, "a key is 1 to 64 characters of [A-Za-z0-9_]");
    return;
  }
  if (IsReserved(server, key)) {
    Log::Warn("write to a reserved key refused for player " + *player);
    GameServer::Fail(res, 403, "forbidden", "this key is kept by the operators");
    return;
  }
  json body;
  if (!GameServer::ParseBody(req, res, body)) {
    return;
  }
  const auto value = body.find("value");
  if (value == body.end() || !value->is_string()) {
    BadRequest(res, "value must be a text");
    return;
  }
  if (Validation::HasNul(value->get_ref<const std::string&>())) {
    BadRequest(res, NUL_MESSAGE);
    return;
  }
  // size() counts bytes of UTF-8, not characters: 100 characters of three bytes each count as 300.
  if (value->get_ref<const std::string&>().size() > server.Settings().value_limit) {
    GameServer::Fail(res, 413, "too_large", "the value is over the limit");
    return;
  }
  // The store checks the quota as part of the write, and its result goes straight to OverQuota.
  // False here means that no quota refused it.
  if (OverQuota(server, res, server.Store().WriteData(*player, key, value->get<std::string>(), QuotaOf(server)),
                *player)) {
    return;
  }
  GameServer::Reply(res, 200, json::object());
}

// The value that stands on the board for the player now, or 0 when there is no entry. PostStat
// sends it while a higher post still waits.
int64_t KeptValue(GameServer& server, const std::string& board, const std::string& player)
{
  const auto own = server.Store().Around(board, player, 1);
  return own.empty() ? 0 : own[0].value;
}

/// Stores a post of a top-100 value with its replay: refused at once when its head, build,
/// signature or starting profile does not hold (the reason kept for the operators), else waiting
/// for a verifier. The player is told neither way: the answer is the same.
bool PostProof(GameServer& server, const httplib::Request& req, httplib::Response& res, const std::string& player,
               const std::string& board, int64_t value, const std::string& encoded)
{
  // Base64 turns each started group of 3 bytes into 4 characters, so a limit of 10 bytes allows
  // (10 + 2) / 3 * 4 = 16 characters. The division must come first, since it does the rounding.
  // Testing the length here avoids decoding an oversized text.
  if (encoded.size() > (server.Settings().replay_limit + 2) / 3 * 4) {
    GameServer::Fail(res, 413, "too_large", "the replay is over the limit");
    return false;
  }
  const auto bytes = ReplayCheck::FromBase64(encoded);
  if (!bytes) {
    return BadRequest(res, "replay must be the replay file in base64");
  }
  const int64_t per_day = server.Settings().replays_per_day;
  // The day is the last 24 hours, 86400000 ms, not a calendar day. With 5 posts allowed, the sixth
  // within that time is refused.
  if (server.Proofs().CountPosts(player, GameServer::NowMs() - 24 * 3600 * 1000) >= per_day) {
    Log::Info("over its quota of replays: player " + player);
    server.CountLimit("quota");
    res.set_header("Retry-After", "3600");
    GameServer::Fail(res, 429, "over_quota",
                     "an account posts at most " + std::to_string(per_day) + " replays a day; nothing was stored");
    return false;
  }
  const ReplayCheck::Facts facts = ReplayCheck::Read(*bytes);
  // Holds the first reason found; every later check runs only while it is empty. That also keeps
  // the later checks from relying on the facts of a replay that could not be read.
  std::string refusal = facts.problem;
  const auto& builds = server.AcceptedBuilds();
  if (refusal.empty() && std::find(builds.begin(), builds.end(), facts.build) == builds.end()) {
    refusal = "the replay was recorded by " + facts.build + ", a build the server does not take";
  }
  if (refusal.empty()) {
    // Cuts off the seven characters of "Bearer " to get the session token. substr throws when the
    // header is shorter than that, so this must only be reached after the request was
    // authenticated with such a header.
    const std::string header = req.get_header_value("Authorization");
    refusal = ReplayCheck::SignatureProblem(facts, *bytes, header.substr(std::string("Bearer ").size()));
  }
  if (refusal.empty()) {
    // The session may start only from what the player's own backup holds (a new player: a new
    // save). Maximum HP never falls, so a lower one is an older session; at the same maximum HP
    // the banked EXP may not be higher either.
    const std::vector<std::string> backup_key{BACKUP_KEY};
    // The third argument is where ReadData passes the account's quota. 1LL << 40 is about 1.1
    // million million bytes, so that an account over its quota still has its backup compared. The
    // empty list stands where the write-only keys would be.
    const auto data = server.Store().ReadData(player, &backup_key, 1LL << 40, {});
    // The fresh profile stays in force when there is no data, no backup key, or a backup from
    // which no profile can be read.
    ReplayCheck::Profile allowed = ReplayCheck::FreshProfile();
    if (data && data->count(backup_key[0]) != 0) {
      allowed = ReplayCheck::BackupProfile(data->at(backup_key[0])).value_or(allowed);
    }
    // With a backup of 120 maximum HP and 500 EXP, a start at 121 HP is refused, one at 120 HP
    // with 501 EXP is refused, and one at 110 HP with 900 EXP passes, because EXP is compared only
    // at equal HP.
    if (facts.max_hp > allowed.max_hp) {
      refusal = "the session starts with maximum HP " + std::to_string(facts.max_hp) + ", the backup allows " +
                std::to_string(allowed.max_hp);
    } else if (facts.max_hp == allowed.max_hp && facts.exp > allowed.exp) {
      refusal = "the session starts with " + std::to_string(facts.exp) + " EXP, the backup allows " +
                std::to_string(allowed.exp);
    }
  }
  // A refused post is stored as well, with its reason; an empty reason is what marks a post as
  // waiting. Both end in true, while false means that an error has already been answered.
  ProofStore::NewPost post{board, player, value, *bytes, facts.build, refusal};
  const int64_t id = server.Proofs().AddPost(post, GameServer::NowMs());
  Log::Info("post " + std::to_string(id) + " of player " + player + " to " + board +
            (refusal.empty() ? " waits for its replay" : " refused: " + refusal));
  return true;
}

// Takes a value for a board. It is either kept at once or, when it would reach the top 100 and
// proofs are in use, stored as a post that waits while the board's own value stays as it is.
void PostStat(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  json body;
  const auto player = server.AuthenticateWithBody(req, res, body);
  if (!player) {
    return;
  }
  const auto board = body.find("board");
  const auto value = body.find("value");
  if (board == body.end() || !board->is_string() || !Validation::IsBoard(board->get<std::string>())) {
    BadRequest(res, "board must be Ranking_ and 0 or a real date as yyyyMMdd");
    return;
  }
  // is_number_integer accepts signed and unsigned numbers but not 7.0, which JSON parsing keeps as
  // a floating-point number. The type is tested before the number is read.
  if (value == body.end() || !value->is_number_integer() || value->get<int64_t>() < 0 ||
      value->get<int64_t>() > VALUE_MAX || (value->is_number_unsigned() && value->get<uint64_t>() > VALUE_MAX)) {
    BadRequest(res, "value must be a whole number from 0 to 2147483647");
    return;
  }
  // Posts go to the all-time board and to today's; today is the server's, give or take the
  // difference that time zones and devices' clocks make.
  if (const auto day = Validation::BoardDay(board->get<std::string>())) {
    const int64_t slack = server.Settings().board_clock_slack_days;
    const int64_t today = Validation::Today();
    // Both ends are included: with a slack of 1 and today as day 100, the boards of days 99, 100
    // and 101 take posts. A board for which BoardDay gives no day skips this check.
    if (*day < today - slack || *day > today + slack) {
      server.CountLimit("board_closed");
      GameServer::Fail(res, 403, "board_closed",
                       *day < today ? "this day's board is closed; posts go to the all-time board and today's"
                                    : "this day's board is not open yet; posts go to the all-time board and today's");
      return;
    }
  }
  const std::string board_name = board->get<std::string>();
  const int64_t posted = value->get<int64_t>();
  const auto replay = body.find("replay");
  // A replay of the wrong type is refused even when the value needs none, so the later get_ref can
  // count on a string.
  if (replay != body.end() && !replay->is_string()) {
    BadRequest(res, "replay must be the replay file in base64");
    return;
  }
  // A value that would place in the board's top 100 stands only once its replay has played.
  if (server.NeedsProofs() && server.Proofs().NeedsProof(board_name, *player, posted)) {
    if (replay == body.end()) {
      GameServer::Fail(res, 428, "replay_required",
                       "a value for the top 100 is posted with the replay that reached it");
      return;
    }
    // Posting the same value to the same board again stores no second post and does not reach the
    // daily quota. A device that lost the answer can repeat the request and gets the same kind of
    // reply.
    if (!server.Proofs().HasPost(board_name, *player, posted) &&
        !PostProof(server, req, res, *player, board_name, posted, replay->get_ref<const std::string&>())) {
      return;
    }
    // "value" is what the board holds now, not what was just posted; "waiting" tells the device
    // that a post is pending.
    GameServer::Reply(res, 200, json{{"value", KeptValue(server, board_name, *player)}, {"waiting", true}});
    return;
  }
  // A replay sent along with a value that needs none is not stored. The answer carries the value
  // the store returns, which need not be the posted one.
  const int64_t kept = server.Store().PostStat(*player, board_name, posted, GameServer::NowMs());
  GameServer::Reply(res, 200, json{{"value", kept}});
}

// Fills in which replay proves each entry, asking once for the whole list. An entry without a
// proven replay gets 0, which is no valid number for GetReplay.
void MarkProven(GameServer& server, const std::string& board, std::vector<BoardEntry>& entries)
{
  const std::map<std::string, int64_t> proven = server.Proofs().ProvenReplays(board, entries);
  for (BoardEntry& e : entries) {
    const auto it = proven.find(e.player_id);
    e.replay_id = it == proven.end() ? 0 : it->second;
  }
}

/// A page of the board as `player` sees it: every value proven (or below the top 100), and the
/// player's own value that waits for its replay in the place it would take, marked.
std::vector<BoardEntry> PlayerView(GameServer& server, const std::string& board, const std::string& player,
                                   int64_t start, int64_t count)
{
  const auto waiting = server.Proofs().OwnWaiting(board, player);
  if (!waiting) {
    std::vector<BoardEntry> entries = server.Store().Page(board, start, count);
    MarkProven(server, board, entries);
    return entries;
  }
  // Positions start at 0, so the number of values at or above the waiting one is its place: with
  // three such values it stands at 3, behind those equal to it.
  const int64_t place = server.Proofs().CountAtLeast(board, *waiting);
  // The view is the board with the player's entry taken out and the waiting one put in at
  // `place`: one more entry of the board around the page covers both shifts.
  const int64_t from = std::max<int64_t>(0, start - 1);
  // For start 10 and count 5 this reads positions 9 to 15. Entry 9 may move down to 10 and entry
  // 15 up to 14, and no entry moves further than one place.
  std::vector<BoardEntry> around = server.Store().Page(board, from, count + 2);
  MarkProven(server, board, around);
  int64_t own_position = -1;
  for (const BoardEntry& e : around) {
    if (e.player_id == player) {
      own_position = e.position;
    }
  }
  // The own entry may lie outside the entries read, yet it still shifts those behind it, so its
  // position is looked up separately. It stays -1 when the player has no entry.
  if (own_position < 0) {
    const auto own = server.Store().Around(board, player, 1);
    own_position = own.empty() ? -1 : own[0].position;
  }
  std::vector<BoardEntry> view;
  // Works on a copy, since the position is changed and the entry is then moved into the view.
  for (BoardEntry e : around) {
    if (e.player_id == player) {
      continue;
    }
    const int64_t original = e.position;
    // Both tests use the old position. With place 2 and the own entry at 5, entries 2, 3 and 4
    // become 3, 4 and 5, entry 6 gains one and loses one, and entries 0 and 1 stay. Place 2 is
    // then free for the waiting value.
    e.position += (original >= place ? 1 : 0) - (own_position >= 0 && original > own_position ? 1 : 0);
    view.push_back(std::move(e));
  }
  BoardEntry mine;
  mine.position = place;
  mine.player_id = player;
  const auto names = server.Store().FindPlayers(player, 1);
  mine.name = names.empty() ? std::string() : names[0].name;
  mine.value = *waiting;
  mine.waiting = true;
  // Added whether or not it belongs on this page; the filter below drops it when its place lies
  // outside.
  view.push_back(mine);
  std::vector<BoardEntry> out;
  for (BoardEntry& e : view) {
    // Includes start and excludes start + count, which also removes the extra entries that were
    // read around the page.
    if (e.position >= start && e.position < start + count) {
      out.push_back(std::move(e));
    }
  }
  // The waiting entry was appended last, so without sorting it would come after entries that stand
  // below it.
  std::sort(out.begin(), out.end(), [](const BoardEntry& a, const BoardEntry& b) { return a.position < b.position; });
  return out;
}

/// GET /v1/replays/{id}: a kept replay that proves an entry, for any signed-in player to watch
/// (and the player's own). Others' waiting or refused replays are not handed out: a run not yet
/// proven is not copied before it stands.
void GetReplay(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  const auto player = server.Authenticate(req, res);
  if (!player) {
    return;
  }
  int64_t id = 0;
  // The route's pattern lets only digits through, but the number can still be 0 or too large, and
  // that is refused here.
  if (!Validation::ParseNumber(req.matches[1], 1, INT64_MAX / 2, id)) {
    BadRequest(res, "a replay is named by its number");
    return;
  }
  // The player is passed along because what may be shown depends on who asks. A replay that is
  // withheld and one that does not exist get the same 404.
  const auto bytes = server.Proofs().ShownReplay(id, *player);
  if (!bytes) {
    GameServer::Fail(res, 404, "not_found", "no such replay (it may have been dropped)");
    return;
  }
  res.status = 200;
  res.set_content(*bytes, "application/octet-stream");
}

/// GET /v1/posts: the signed-in player's posts that needed a replay, newest first, with whether
/// each is waiting, verified or could not be confirmed (never why).
void PlayerPosts(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  const auto player = server.Authenticate(req, res);
  if (!player) {
    return;
  }
  json list = json::array();
  // Asks for at most 20 posts; there is no way to page further back.
  for (const ProofStore::PostInfo& p : server.Proofs().PlayerPosts(*player, 20)) {
    // Only "refused" is renamed; any other status goes out as it is stored.
    list.push_back({{"post", p.post_id},
                    {"board", p.board},
                    {"value", p.value},
                    {"status", p.status == "refused" ? "unconfirmed" : p.status}});
  }
  GameServer::Reply(res, 200, json{{"posts", list}});
}

void Page(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  const auto player = server.Authenticate(req, res);
  std::string board;
  int64_t start = 0;
  int64_t count = 0;
  // The checks run from left to right and stop at the first failure, which has then written its
  // own answer. The player must come first, since the view below needs one.
  if (!player || !BoardOf(req, res, board) || !QueryNumber(req, res, "start", 0, 1000000000, 0, start) ||
      !QueryNumber(req, res, "count", 1, PAGE_MAX, PAGE_MAX, count)) {
    return;
  }
  GameServer::Reply(res, 200, GameServer::EntriesJson(PlayerView(server, board, *player, start, count)));
}

// Shows the board from where the player stands. It has two sources, because a waiting value is not
// on the stored board and its place must be worked out first.
void Around(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  const auto player = server.Authenticate(req, res);
  std::string board;
  int64_t count = 0;
  if (!player || !BoardOf(req, res, board) || !QueryNumber(req, res, "count", 1, PAGE_MAX, 1, count)) {
    return;
  }
  const auto waiting = server.Proofs().OwnWaiting(board, *player);
  if (waiting) {
    // The own entry stands where its waiting value would, as the player's own pages show it.
    const int64_t place = server.Proofs().CountAtLeast(board, *waiting);
    // The page begins at the waiting value's own place, so that entry comes first: place 4 and
    // count 3 give positions 4, 5 and 6.
    GameServer::Reply(res, 200, GameServer::EntriesJson(PlayerView(server, board, *player, place, count)));
    return;
  }
  std::vector<BoardEntry> entries = server.Store().Around(board, *player, count);
  MarkProven(server, board, entries);
  GameServer::Reply(res, 200, GameServer::EntriesJson(entries));
}

void RemoveEntries(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  const auto player = server.Authenticate(req, res);
  if (!player) {
    return;
  }
  // Having nothing to remove is no error: the answer is then 200 with a count of 0.
  const int64_t removed = server.Store().RemoveEntries(*player);
  Log::Info("player " + *player + " removed " + std::to_string(removed) + " board entries");
  GameServer::Reply(res, 200, json{{"removed", removed}});
}

void SetName(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  json body;
  const auto player = server.AuthenticateWithBody(req, res, body);
  if (!player) {
    return;
  }
  const auto name = body.find("name");
  if (name == body.end() || !name->is_string()) {
    BadRequest(res, "name must be a text");
    return;
  }
  const int64_t length = Validation::DisplayLength(name->get<std::string>());
  // The limit applies to what DisplayLength counts, not to the bytes of the text.
  if (length < 1 || length > DISPLAY_NAME_MAX) {
    BadRequest(res, "a name is 1 to 32 characters without control characters");
    return;
  }
  const std::string problem = Validation::NameProblem(name->get<std::string>());
  if (!problem.empty()) {
    // The reason goes to the caller word for word, so the texts of NameProblem must be fit for
    // players to read.
    BadRequest(res, problem);
    return;
  }
  // Sends back the name that the store returns, not the one in the request; a device should show
  // this one.
  GameServer::Reply(res, 200, json{{"name", server.Store().SetName(*player, name->get<std::string>())}});
}

/// The password of a transfer path and the snapshot of its body, checked.
bool TransferRequest(GameServer& server, const httplib::Request& req, httplib::Response& res, bool with_snapshot,
                     std::string& password, std::string& snapshot)
{
  password = req.matches[1];
  if (!Validation::IsPassword(password)) {
    return BadRequest(res, "a transfer password is 8 characters of the identifier alphabet");
  }
  // Callers that need no snapshot stop here. The body is not parsed and the snapshot argument
  // stays untouched, which is why they can pass a dummy.
  if (!with_snapshot) {
    return true;
  }
  json body;
  if (!GameServer::ParseBody(req, res, body)) {
    return false;
  }
  const auto text = body.find("snapshot");
  if (text == body.end() || !text->is_string()) {
    return BadRequest(res, "snapshot must be a text");
  }
  snapshot = text->get<std::string>();
  if (Validation::HasNul(snapshot)) {
    return BadRequest(res, NUL_MESSAGE);
  }
  // Uses the same limit in bytes as a value in WriteData.
  if (snapshot.size() > server.Settings().value_limit) {
    GameServer::Fail(res, 413, "too_large", "the snapshot is over the limit");
    return false;
  }
  return true;
}

// Stores a snapshot under a password that the device chose, within the account of the signed-in
// player.
void IssueTransfer(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  const auto player = server.Authenticate(req, res);
  std::string password;
  std::string snapshot;
  // The order is needed: GuessesLeft reads *player, which is valid only once the first test has
  // passed. It must also run before the store is asked, because a clash would reveal something
  // about the password.
  if (!player || !TransferRequest(server, req, res, true, password, snapshot) || !GuessesLeft(server, res, *player)) {
    return;
  }
  const GameStore::eQuotaResult issued = server.Store().IssueTransfer(*player, PasswordHash(*player, password),
                                                                      snapshot, GameServer::NowMs(), QuotaOf(server));
  // Quota refusals end here; a clash passes through as "not refused" and is handled next.
  if (OverQuota(server, res, issued, *player)) {
    return;
  }
  if (issued == GameStore::eQuotaResult::TYPE_CLASH) {
    // A clash tells that the password exists, so it counts like a wrong guess.
    CountWrongGuess(server, *player);
    GameServer::Fail(res, 409, "conflict", "this password is already in use");
    return;
  }
  // Logs the size only, neither the password nor the snapshot.
  Log::Info("transfer issued by player " + *player + " (" + std::to_string(snapshot.size()) + " bytes)");
  GameServer::Reply(res, 200, json::object());
}

/// The unused snapshot under the password in the account; a wrong password is answered 404 (and
/// counted), a used one {"used": true}, and then there is none.
std::optional<std::string> UnusedSnapshot(GameServer& server, httplib::Response& res, const std::string& player,
                                          const std::string& password, const char* not_found)
{
  const auto found = server.Store().LookupTransfer(player, PasswordHash(player, password));
  if (!found) {
    // Counted before the answer goes out, so the next request already finds this guess in
    // GuessesLeft.
    CountWrongGuess(server, player);
    GameServer::Fail(res, 404, "not_found", not_found);
    return std::nullopt;
  }
  // The password was right, so nothing is counted. The empty result means that the answer has been
  // written, exactly as for a wrong password.
  if (found->used) {
    GameServer::Reply(res, 200, json{{"used", true}});
    return std::nullopt;
  }
  return found->snapshot;
}

void LookupTransfer(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  const auto player = server.Authenticate(req, res);
  std::string password;
  std::string unused;
  // `unused` only fills the snapshot parameter, which TransferRequest leaves alone when told that
  // no snapshot is expected.
  if (!player || !TransferRequest(server, req, res, false, password, unused) || !GuessesLeft(server, res, *player)) {
    return;
  }
  const auto snapshot = UnusedSnapshot(server, res, *player, password, "no transfer under this password");
  if (snapshot) {
    GameServer::Reply(res, 200, json{{"used", false}, {"snapshot", *snapshot}});
  }
}

/// A new device takes a transfer with the transfer ID and the password alone: the snapshot, and
/// when it is unused a session and a device secret of that account.
void OpenTransfer(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  // This route has no session to check, so it is limited twice: here by address, and by account
  // once the identifier has led to one.
  if (!server.Admit("address:" + server.ClientAddress(req), res)) {
    return;
  }
  std::string password;
  std::string unused;
  if (!TransferRequest(server, req, res, false, password, unused)) {
    return;
  }
  json body;
  std::string custom_id;
  if (!GameServer::ParseBody(req, res, body) || !CustomIdOf(body, res, custom_id)) {
    return;
  }
  const auto player = server.Store().PlayerOf(SecretTools::Hash("account:" + custom_id));
  if (!player) {
    // An unknown identifier gets the same status and text as a wrong password below, so the answer
    // does not tell which of the two was wrong. No guess is counted, as there is no account to
    // count it for.
    GameServer::Fail(res, 404, "not_found", "no transfer under this identifier and password");
    return;
  }
  // Both limits need the account, so they can only follow PlayerOf, but they must come before the
  // password is tried.
  if (!server.Admit("account:" + *player, res) || !GuessesLeft(server, res, *player)) {
    return;
  }
  const auto snapshot =
      UnusedSnapshot(server, res, *player, password, "no transfer under this identifier and password");
  if (!snapshot) {
    return;
  }
  // The session and secret are made only now, after the password has matched an unused snapshot; a
  // wrong or used one has returned above.
  const std::string token = SecretTools::RandomToken(32);
  const std::string secret = SecretTools::RandomToken(32);
  const int64_t now = GameServer::NowMs();
  // Stores the hashes, while the plain token and secret appear only in the answer below. This
  // handler does not call the store's UseTransfer; the device reports that through its own route.
  server.Store().StartSession(*player, SecretHash(secret), SecretTools::Hash(token),
                              now + server.Settings().session_seconds * 1000, now);
  Log::Info("transfer opened for player " + *player + ": device secret given");
  json answer = SessionAnswer(server, *player, false, token, secret);
  // Always false here, because UnusedSnapshot has already answered for a used transfer.
  answer["used"] = false;
  answer["snapshot"] = *snapshot;
  GameServer::Reply(res, 200, answer);
}

// Marks a transfer as applied, with the snapshot that the device sends in the body. The store's
// result decides the answer, and only a missing transfer counts as a wrong guess.
void UseTransfer(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  const auto player = server.Authenticate(req, res);
  std::string password;
  std::string applied;
  if (!player || !TransferRequest(server, req, res, true, password, applied) || !GuessesLeft(server, res, *player)) {
    return;
  }
  switch (server.Store().UseTransfer(*player, PasswordHash(*player, password), applied, GameServer::NowMs(),
                                     QuotaOf(server))) {
  case GameStore::eUseResult::TYPE_OVER_BYTES:
    // Borrows OverQuota for its answer, log line and counter, so this refusal looks the same as
    // the one for a normal write.
    OverQuota(server, res, GameStore::eQuotaResult::TYPE_OVER_BYTES, *player);
    return;
  case GameStore::eUseResult::TYPE_DONE:
    Log::Info("transfer applied from player " + *player);
    GameServer::Reply(res, 200, json::object());
    return;
  case GameStore::eUseResult::TYPE_ALREADY_USED:
    GameServer::Fail(res, 409, "conflict", "this transfer has already been used");
    return;
  case GameStore::eUseResult::TYPE_MISSING:
    CountWrongGuess(server, *player);
    GameServer::Fail(res, 404, "not_found", "no transfer under this password");
    return;
  }
}

// Needs no session. The "ok" is sent only after the store's Ping has returned.
void Health(GameServer& server, const httplib::Request&, httplib::Response& res)
{
  server.Store().Ping();
  GameServer::Reply(res, 200, json{{"status", "ok"}});
}
} // namespace

void ApiRoutes::Register(GameServer& server)
{
  using Fn = void (*)(GameServer&, const httplib::Request&, httplib::Response&);
  // The pattern is matched against the path, while the name is a readable form with placeholders.
  // Passwords, keys and IDs therefore do not appear in the name given to Route.
  struct Entry
  {
    const char* method;
    const char* pattern;
    const char* name;
    Fn fn;
  };
  // The handlers read the first group of a pattern as matches[1], so a group must not be added in
  // front of it. A group of [^/]+ ends at a slash, which keeps "/v1/boards/x/around" from matching
  // the plain board pattern.
  static const Entry ROUTES[] = {
      {"POST", "/v1/login", "/v1/login", Login},
      {"GET", "/v1/data", "/v1/data", ReadData},
      {"PUT", R"(/v1/data/([^/]+))", "/v1/data/{key}", WriteData},
      {"POST", "/v1/stats", "/v1/stats", PostStat},
      {"GET", R"(/v1/boards/([^/]+))", "/v1/boards/{board}", Page},
      {"GET", R"(/v1/boards/([^/]+)/around)", "/v1/boards/{board}/around", Around},
      {"DELETE", "/v1/entries", "/v1/entries", RemoveEntries},
      {"GET", R"(/v1/replays/([0-9]+))", "/v1/replays/{id}", GetReplay},
      {"GET", "/v1/posts", "/v1/posts", PlayerPosts},
      {"PUT", "/v1/name", "/v1/name", SetName},
      {"PUT", R"(/v1/transfers/([^/]+))", "/v1/transfers/{password}", IssueTransfer},
      {"GET", R"(/v1/transfers/([^/]+))", "/v1/transfers/{password}", LookupTransfer},
      {"POST", R"(/v1/transfers/([^/]+)/use)", "/v1/transfers/{password}/use", UseTransfer},
      {"POST", R"(/v1/transfers/([^/]+)/open)", "/v1/transfers/{password}/open", OpenTransfer},
      {"GET", "/v1/health", "/v1/health", Health},
  };
  for (const Entry& e : ROUTES) {
    // The function pointer is copied into the lambda, but the server is held by reference and so
    // must outlive the routes registered on it.
    Fn fn = e.fn;
    server.Route(e.method, e.pattern, e.name,
                 [&server, fn](const httplib::Request& req, httplib::Response& res) { fn(server, req, res); });
  }
}
