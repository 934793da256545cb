#pragma once
// Whether the online features may try the network now. Three inputs, in this order of weight:
// a fixed answer (tests, the look programs), the setting (off = play offline, nothing is sent),
// and a probe. The default probe asks the system for an interface that is up with an address on
// the way to the target host: the loopback interface for a server on this machine, a network
// interface otherwise. The engine makes one from EngineOptions::network; nothing sets it later.

#include <functional>
#include <optional>
#include <string>

/// Keeps the answers of a session, or gives them back in its replay: the input tape
/// (platform/tape/) while it records or plays.
class ReachabilityRecord
{
public:
  /// True while the answers come from the record alone, without asking the system.
  virtual bool IsReplaying() const = 0;
  /// Recording: keeps `live` and returns it. Replaying: the next kept answer, whatever `live` is.
  virtual bool AnswerReachability(bool live) = 0;

protected:
  ~ReachabilityRecord() = default;
};

/// How the network is asked, fixed for the life of the engine that is given it.
struct NetworkSettings
{
  bool enabled = true;         ///< false: the game behaves as if there were no network
  std::optional<bool> answer;  ///< the answer of every question, without asking the system
  std::function<bool()> probe; ///< asked in place of the default probe (ProbeInterfaces)
  /// The host the online code talks to (a name or an address). A loopback host ("localhost",
  /// 127.x.x.x, ::1) is reached through the loopback interface, any other through a network
  /// interface; the default probe checks the one that applies. Empty: any other host.
  std::string target_host;
};

class NetworkReachability
{
public:
  /// Answers IsReachable from `settings` for as long as it lives (the newest one answers; the
  /// one before answers again once it is destroyed). Main thread.
  explicit NetworkReachability(NetworkSettings settings = {});
  ~NetworkReachability();
  NetworkReachability(const NetworkReachability&) = delete;
  NetworkReachability& operator=(const NetworkReachability&) = delete;

  /// False when the network is known to be unreachable; the online code skips its requests then.
  /// Main thread; the probe runs on each call, so callers ask once per request. Without any
  /// NetworkReachability alive, the default settings answer (enabled, the default probe).
  static bool IsReachable();

  const NetworkSettings& GetSettings() const { return m_settings; }
  /// Every answer of this one goes through `record` (not owned; null detaches). The engine sets
  /// its input tape here (Engine::SetTape).
  void SetRecord(ReachabilityRecord* record) { m_record = record; }

  /// The default probe: an interface that is up and running with an IP address, a loopback one
  /// when `loopback` is true, else any other.
  static bool ProbeInterfaces(bool loopback = false);

  /// True for "localhost", an address of 127.0.0.0/8 and ::1 (with or without brackets).
  static bool IsLoopbackHost(const std::string& host);

private:
  /// The answer from the fixed answer, the setting and the probe (IsReachable without a tape).
  bool AskSystem() const;

  NetworkSettings m_settings;
  bool m_loopback_target = false;
  NetworkReachability* m_previous = nullptr; // the one that answered before this one
  ReachabilityRecord* m_record = nullptr;

  inline static NetworkReachability* s_current = nullptr;
};
