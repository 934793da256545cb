#pragma once

class GameServer;

/// The player API under /v1/ (see docs/server-api.md): sign-in, player data, boards, display
/// name, transfers and the health check.
class ApiRoutes
{
public:
  /// Adds the routes to `server`; called once while the server is built.
  static void Register(GameServer& server);
};
