#pragma once

class GameServer;

/// The operators' console: its page files under /console/ and its data under /console/api/,
/// every data request behind the operator key.
class ConsoleRoutes
{
public:
  /// Adds the routes to `server`; called once while the server is built. Reads the page files
  /// from the console folder (throws std::runtime_error when the key is set and they are missing).
  static void Register(GameServer& server);
};
