#pragma once
// The composition root: starts the engine from the command line, registers the game's component
// types with the layout, builds the scene from the screen layout and runs it.

#include "app/GameSettings.h"

#include <string>

class Engine;

class Application
{
public:
  /// The whole program; returns the process exit code.
  static int Main(int argc, char** argv);

  /// Builds the game's scene on a started engine: component types, pool templates, the screen.
  /// The managers are made with what `settings` says (the online backend, the ads, the links);
  /// the engine must have been made with `settings.network`. Runs the creation step of every
  /// component. False (with the reason logged) when the layout is missing or an element the game
  /// needs is missing or of the wrong kind.
  static bool BuildScene(Engine& engine, const GameSettings& settings = {});

  /// Points the asset and data folders and the log file where the settings say. False, with
  /// `error` for the player, when the data folder is something that is not a usable folder.
  static bool SetUpPaths(const GameSettings& settings, std::string& error);
};
