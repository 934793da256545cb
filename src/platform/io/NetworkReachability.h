#pragma once
// Whether the online features may try the network now. Three inputs, in this order of weight:
// a test override, the setting (off = play offline, nothing is sent), and a probe. The default
// probe asks the system for an interface that is up with an address on the way to the target
// host: the loopback interface for a server on this machine, a network interface otherwise.

#include <functional>
#include <optional>
#include <string>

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

  /// The host the online code talks to (a name or an address). A loopback host ("localhost",
  /// 127.x.x.x, ::1) is reached through the loopback interface, any other through a network
  /// interface; the default probe checks the one that applies. Empty: any other host.
  static void SetTargetHost(const std::string& host);

  /// The default probe: an interface that is up and running with an IP address, a loopback one
  /// when `loopback` is true, else any other.
  static bool ProbeInterfaces(bool loopback = false);

  /// True for "localhost", an address of 127.0.0.0/8 and ::1 (with or without brackets).
  static bool IsLoopbackHost(const std::string& host);

private:
  /// The answer from the override, the setting and the probe (IsReachable without a tape).
  static bool AskSystem();
};
