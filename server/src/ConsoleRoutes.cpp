/*
 * Serves the operators' web console: a few static page files and a JSON API to look up players,
 * boards and posts and to act on them. Register() reads the page files into memory and adds the
 * routes; the handlers run later, once per request. Each handler under /console/api/ calls
 * IsOperator() first, then checks its input, then calls the store or the proof store and replies.
 * The helpers that return false have the response already settled, so the handler just returns.
 * Actions that change something are logged after they succeed.
 */
#include "ConsoleRoutes.h"

#include "GameServer.h"
#include "Log.h"
#include "SecretTools.h"
#include "Validation.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>

using json = nlohmann::json;

namespace {
// One file of the console page. The name is both the file name under console_dir and the key it is
// served by, so a new page file needs a row in PAGE_FILES before it can be requested.
struct PageFile
{
  const char* name;
  const char* type;
};
const PageFile PAGE_FILES[] = {
    {"index.html", "text/html; charset=utf-8"},
    {"console.css", "text/css; charset=utf-8"},
    {"console.js", "text/javascript; charset=utf-8"},
};

// Reads a whole file into a string. It throws when the file cannot be opened, and since Register()
// does not catch that, a missing page file stops the registration instead of showing up at the
// first request.
std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read the console file " + path);
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// True when the request carries the operator key; answers 401 (or 404 with the console off).
bool IsOperator(GameServer& server, const httplib::Request& req, httplib::Response& res)
{
  // Goes first so that no key is compared at all while the console is off.
  if (server.OperatorKey().empty()) {
    GameServer::Fail(res, 404, "not_found", "the console is off (no operator key file was given)");
    return false;
  }
  // Asked before the key is looked at, so requests with a wrong key go through Admit() as well. It
  // gets res to answer a refusal itself; nothing more is written here.
  if (!server.Admit("address:" + server.ClientAddress(req), res)) {
    return false;
  }
  const std::string header = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  // A missing header reads as an empty string and fails the prefix test. The order matters:
  // substr() runs only once the seven characters of the prefix are known to be there, so it cannot
  // start past the end. "Bearer abc" compares "abc" with the key.
  if (header.compare(0, prefix.size(), prefix) != 0 ||
      !SecretTools::SameSecret(header.substr(prefix.size()), server.OperatorKey())) {
    Log::Warn("console request with a wrong operator key");
    GameServer::Fail(res, 401, "unauthorized", "the operator key is wrong");
    return false;
  }
  return true;
}

/// True for a player the store knows; answers 404 otherwise.
bool IsPlayer(GameServer& server, const std::string& player, httplib::Response& res)
{
  // FindPlayers() also serves the console's search by name, so a hit alone does not prove that
  // this ID exists. The comparison with player_id accepts only the exact ID.
  const auto found = server.Store().FindPlayers(player, 1);
  if (found.empty() || found[0].player_id != player) {
    GameServer::Fail(res, 404, "not_found", "no such player");
    return false;
  }
  return true;
}
} // namespace

// The handlers keep a reference to the server and run after this function has returned, so the
// server must outlive its routes.
void ConsoleRoutes::Register(GameServer& server)
{
  // Shared, because the page handler outlives this function and holds its own pointer to the map.
  // The files are read once, here; a change on disk shows only after the routes are registered
  // anew.
  auto files = std::make_shared<std::map<std::string, std::pair<std::string, std::string>>>();
  if (!server.OperatorKey().empty()) {
    for (const PageFile& f : PAGE_FILES) {
      (*files)[f.name] = {ReadFile(server.Settings().console_dir + "/" + f.name), f.type};
    }
  }
  // The page files hold no data: the page asks for the key and sends it with every data request.
  server.Route("GET", "/console", "/console",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/console/"); });
  // The pattern has no slash and the name is only looked up in the map, so a request never turns
  // into a path on disk. "/console/" matches with an empty name and gets index.html. The redirect
  // above adds the slash because a browser resolves relative links against it: "console.js" on a
  // page at "/console" would be asked for at "/console.js".
  server.Route("GET", R"(/console/([a-z.]*))", "/console/{file}",
               [&server, files](const httplib::Request& req, httplib::Response& res) {
                 std::string name = req.matches[1];
                 if (name.empty()) {
                   name = "index.html";
                 }
                 const auto it = files->find(name);
                 if (server.OperatorKey().empty() || it == files->end()) {
                   GameServer::Fail(res, 404, "not_found", "no such console page");
                   return;
                 }
                 res.set_header("Cache-Control", "no-store");
                 // Limits the page to scripts and styles from its own origin and forbids framing.
                 // Inline script or style added to index.html would be blocked by the browser, so
                 // such code belongs in console.js and console.css.
                 res.set_header("Content-Security-Policy", "default-src 'self'; frame-ancestors 'none'");
                 res.set_header("X-Content-Type-Options", "nosniff");
                 // The pair holds the file's text first and its media type second.
                 res.set_content(it->second.first, it->second.second.c_str());
               });

  server.Route("GET", "/console/api/summary", "/console/api/summary",
               [&server](const httplib::Request& req, httplib::Response& res) {
                 if (!IsOperator(server, req, res)) {
                   return;
                 }
                 const GameStore::Summary s = server.Store().Summarize(GameServer::NowMs());
                 // Made an array explicitly: a default json value is null, so with no boards the
                 // reply would carry null instead of []. The lists in the handlers below start the
                 // same way.
                 json boards = json::array();
                 for (const auto& [board, n] : s.boards) {
                   boards.push_back({{"board", board}, {"entries", n}});
                 }
                 GameServer::Reply(res, 200,
                                   json{{"players", s.players},
                                        {"logins_last_hour", s.logins_last_hour},
                                        {"posts_last_hour", s.posts_last_hour},
                                        {"boards", boards}});
               });

  server.Route(
      "GET", R"(/console/api/boards/([^/]+))", "/console/api/boards/{board}",
      [&server](const httplib::Request& req, httplib::Response& res) {
        if (!IsOperator(server, req, res)) {
          return;
        }
        const std::string board = req.matches[1];
        int64_t start = 0;
        // The route takes any segment without a slash as the board, so a malformed name reaches
        // this check and gets a 400. ParseNumber() runs only when start was sent; otherwise start
        // stays 0.
        if (!Validation::IsBoard(board) ||
            (req.has_param("start") && !Validation::ParseNumber(req.get_param_value("start"), 0, 1000000000, start))) {
          GameServer::Fail(res, 400, "bad_request", "a board is Ranking_ and 0 or a yyyyMMdd date");
          return;
        }
        GameServer::Reply(res, 200, GameServer::EntriesJson(server.Store().Page(board, start, 100)));
      });

  server.Route("GET", "/console/api/players", "/console/api/players",
               [&server](const httplib::Request& req, httplib::Response& res) {
                 if (!IsOperator(server, req, res)) {
                   return;
                 }
                 const std::string query = req.get_param_value("q");
                 // The limit counts bytes, not characters: a name of 43 characters at three bytes
                 // each is 129 bytes and is refused, while 42 such characters, 126 bytes, pass.
                 if (query.empty() || query.size() > 128 || Validation::HasNul(query)) {
                   GameServer::Fail(res, 400, "bad_request",
                                    "q must be a name or a player id, 1 to 128 bytes without NUL");
                   return;
                 }
                 json list = json::array();
                 // At most 50 players come back and there is no start parameter here, so a broad
                 // query has to be narrowed to reach the rest.
                 for (const auto& p : server.Store().FindPlayers(query, 50)) {
                   list.push_back({{"player_id", p.player_id},
                                   {"name", p.name},
                                   {"cheat", p.cheat},
                                   {"created_ms", p.created_ms},
                                   {"last_login_ms", p.last_login_ms}});
                 }
                 GameServer::Reply(res, 200, json{{"players", list}});
               });

  // The ID pattern takes lowercase hex only; an ID written with capitals does not match this
  // route.
  server.Route("PUT", R"(/console/api/players/([0-9a-f]+)/cheat)", "/console/api/players/{player}/cheat",
               [&server](const httplib::Request& req, httplib::Response& res) {
                 if (!IsOperator(server, req, res)) {
                   return;
                 }
                 json body;
                 if (!GameServer::ParseBody(req, res, body)) {
                   return;
                 }
                 const auto cheat = body.find("cheat");
                 // Only a JSON boolean passes; 1 or "true" gets a 400. The type test must come
                 // before get<bool>(), which throws on another type. find() returns end() for a
                 // body that is not an object, so that case ends here too.
                 if (cheat == body.end() || !cheat->is_boolean()) {
                   GameServer::Fail(res, 400, "bad_request", "cheat must be true or false");
                   return;
                 }
                 const std::string player = req.matches[1];
                 if (!server.Store().SetCheat(player, cheat->get<bool>())) {
                   GameServer::Fail(res, 404, "not_found", "no such player");
                   return;
                 }
                 Log::Info(std::string("operator ") + (cheat->get<bool>() ? "flagged" : "cleared") + " player " +
                           player);
                 GameServer::Reply(res, 200, json{{"player_id", player}, {"cheat", cheat->get<bool>()}});
               });

  server.Route("POST", R"(/console/api/players/([0-9a-f]+)/sessions/revoke)",
               "/console/api/players/{player}/sessions/revoke",
               [&server](const httplib::Request& req, httplib::Response& res) {
                 if (!IsOperator(server, req, res)) {
                   return;
                 }
                 const std::string player = req.matches[1];
                 // Checked separately because the count below cannot tell an unknown player from
                 // one without sessions: 0 is a valid result for a known player.
                 if (!IsPlayer(server, player, res)) {
                   return;
                 }
                 const int64_t revoked = server.Store().RevokeSessions(player);
                 Log::Info("operator ended " + std::to_string(revoked) + " sessions of player " + player);
                 GameServer::Reply(res, 200, json{{"player_id", player}, {"revoked", revoked}});
               });

  server.Route("POST", R"(/console/api/players/([0-9a-f]+)/recovery)", "/console/api/players/{player}/recovery",
               [&server](const httplib::Request& req, httplib::Response& res) {
                 if (!IsOperator(server, req, res)) {
                   return;
                 }
                 const std::string player = req.matches[1];
                 if (!IsPlayer(server, player, res)) {
                   return;
                 }
                 const std::vector<std::string> backup_key{"Backup"};
                 const auto data = server.Store().ReadData(player, &backup_key, 1LL << 40, {});
                 // Covers both no data at all and data without this key. It has to stay ahead of
                 // StartRecovery(), so that a refused request leaves the player's sessions and
                 // device secrets as they were.
                 if (!data || data->count("Backup") == 0) {
                   GameServer::Fail(res, 409, "conflict", "the player has no backup to hand over");
                   return;
                 }
                 // The player types the transfer ID and this password into the game's transfer screen:
                 // the device gets the backup and a new device secret. Every old one stops working now.
                 const std::string password =
                     SecretTools::RandomFrom("23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ", 8);
                 server.Store().StartRecovery(player, SecretTools::TransferHash(player, password), data->at("Backup"),
                                              GameServer::NowMs());
                 Log::Info("operator started a recovery of player " + player + ": sessions and device secrets ended");
                 GameServer::Reply(res, 200, json{{"player_id", player}, {"password", password}});
               });

  server.Route(
      "GET", "/console/api/posts", "/console/api/posts",
      [&server](const httplib::Request& req, httplib::Response& res) {
        if (!IsOperator(server, req, res)) {
          return;
        }
        const std::string status = req.get_param_value("status");
        int64_t start = 0;
        // A missing status parameter reads as an empty string, which is accepted and handed to
        // List() as it is.
        if ((status != "" && status != "waiting" && status != "verified" && status != "refused") ||
            (req.has_param("start") && !Validation::ParseNumber(req.get_param_value("start"), 0, 1000000000, start))) {
          GameServer::Fail(res, 400, "bad_request", "status is waiting, verified or refused");
          return;
        }
        json list = json::array();
        for (const ProofStore::PostInfo& p : server.Proofs().List(status, start, 100)) {
          list.push_back({{"post_id", p.post_id},
                          {"board", p.board},
                          {"player_id", p.player_id},
                          {"name", p.name},
                          {"value", p.value},
                          {"status", p.status},
                          {"reason", p.reason},
                          {"floor", p.floor},
                          {"attempts", p.attempts},
                          {"replay", p.replay_id},
                          {"replay_bytes", p.replay_bytes},
                          {"verify_ms", p.verify_ms},
                          {"created_ms", p.created_ms},
                          {"decided_ms", p.decided_ms}});
        }
        GameServer::Reply(res, 200, json{{"posts", list}});
      });

  server.Route(
      "GET", R"(/console/api/replays/([0-9]+))", "/console/api/replays/{id}",
      [&server](const httplib::Request& req, httplib::Response& res) {
        if (!IsOperator(server, req, res)) {
          return;
        }
        int64_t id = 0;
        const auto bytes =
            Validation::ParseNumber(req.matches[1], 1, INT64_MAX / 2, id) ? server.Proofs().Replay(id) : std::nullopt;
        if (!bytes) {
          GameServer::Fail(res, 404, "not_found", "no such replay (it may have been dropped)");
          return;
        }
        // Built from the parsed number, not from the path text, so only digits can enter the
        // header: ID 42 is saved as post-42.replay.
        res.set_header("Content-Disposition", "attachment; filename=\"post-" + std::to_string(id) + ".replay\"");
        res.status = 200;
        res.set_content(*bytes, "application/octet-stream");
      });

  // Plays a kept replay again: the post goes back to the queue, and its new verdict stands.
  server.Route("POST", R"(/console/api/posts/([0-9]+)/verify)", "/console/api/posts/{id}/verify",
               [&server](const httplib::Request& req, httplib::Response& res) {
                 if (!IsOperator(server, req, res)) {
                   return;
                 }
                 int64_t id = 0;
                 // Requeue() runs only for a number in range. When it returns false nothing was
                 // queued, and the 404 does not say whether the post, its verdict or its replay
                 // was lacking.
                 if (!Validation::ParseNumber(req.matches[1], 1, INT64_MAX / 2, id) || !server.Proofs().Requeue(id)) {
                   GameServer::Fail(res, 404, "not_found", "no decided post with a kept replay under this number");
                   return;
                 }
                 Log::Info("operator put post " + std::to_string(id) + " back to the verifiers");
                 GameServer::Reply(res, 200, json{{"post_id", id}, {"status", "waiting"}});
               });

  server.Route("DELETE", R"(/console/api/boards/([^/]+)/entries/([0-9a-f]+))",
               "/console/api/boards/{board}/entries/{player}",
               [&server](const httplib::Request& req, httplib::Response& res) {
                 if (!IsOperator(server, req, res)) {
                   return;
                 }
                 const std::string board = req.matches[1];
                 const std::string player = req.matches[2];
                 if (!Validation::IsBoard(board)) {
                   GameServer::Fail(res, 400, "bad_request", "a board is Ranking_ and 0 or a yyyyMMdd date");
                   return;
                 }
                 // Takes the player off this one board and leaves the cheat flag alone. Repeating
                 // the request gets a 404 unless the player has a new entry by then.
                 if (!server.Store().RemoveEntry(board, player)) {
                   GameServer::Fail(res, 404, "not_found", "the player has no entry on this board");
                   return;
                 }
                 Log::Info("operator removed the entry of player " + player + " from " + board);
                 GameServer::Reply(res, 200, json::object());
               });
}
