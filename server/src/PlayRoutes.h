#pragma once

class GameServer;

/// The browser's game at /play/: the page, the program and its packed assets, read once from
/// the web build's folder (--web-dir) and served from memory, so the game and its boards share
/// one origin. Every answer carries the headers that let the page use threads (it must be
/// cross-origin isolated for shared memory), an ETag to revalidate with (the files change only
/// with a new build), and a gzip copy where that is smaller. Off when no folder is given.
class PlayRoutes
{
public:
  /// Reads the folder's files and registers the routes. Throws std::runtime_error when the
  /// folder is given but holds no web build.
  static void Register(GameServer& server);
};
