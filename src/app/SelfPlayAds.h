#pragma once
// What the self-play bot does while a rewarded video is on screen: it keeps its hands off the
// field, watches the house video to its end and presses the close button, as a player who wants
// the reward does. With `--ads ready` every video the windows ask for is in stock.

class Engine;

class SelfPlayAds
{
public:
  /// True while a video is up (the bot then does nothing else this frame); presses the close
  /// button once it has appeared.
  static bool WatchVideo(Engine& engine);
};
