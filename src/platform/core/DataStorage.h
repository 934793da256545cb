#pragma once
// Where the player's files last. On the desktop the data folder is on disk, and what the game
// writes there is kept the moment it is written (the save store syncs its own commits). In a
// browser the folder lives in the page's memory and lasts only once it is copied into the
// browser's storage (IndexedDB), which Keep starts. The definitions are chosen at build time
// (src/platform/core/desktop/, .../web/). Main thread only.

class DataStorage
{
public:
  /// Hands what changed in the data folder to where it lasts and returns at once; in a browser
  /// the copy finishes a moment later, and a Keep asked for meanwhile runs after it.
  static void Keep();
  /// True once the platform could not keep the data folder: the browser refused its storage at
  /// start or a copy failed (full). What the game saves is then lost when the page goes.
  static bool HasFailed();
};
