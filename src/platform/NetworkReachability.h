#pragma once
// Whether the online features may try the network now. Three inputs, in this order of weight:
// a test override, the setting (off = play offline, nothing is sent), and a probe. The default
// probe asks the system for a network interface that is up with an address; the online code may
// install a sharper one (a reply from its backend) later.

#include <functional>
#include <optional>

class NetworkReachability
{
public:
  /// False when the network is known to be unreachable; the online code skips its requests then.
  /// Main thread; the probe runs on each call, so callers ask once per request.
  static bool IsReachable();

  /// The setting: with false the game behaves as if there were no network.
  static void SetEnabled(bool enabled);
  static bool IsEnabled();

  /// Forces the answer of IsReachable (tests); std::nullopt goes back to setting and probe.
  static void SetOverride(std::optional<bool> reachable);

  /// Replaces the probe; an empty function restores the default one.
  static void SetProbe(std::function<bool()> probe);

  /// The default probe: a non-loopback interface that is up and running with an IP address.
  static bool ProbeInterfaces();
};
