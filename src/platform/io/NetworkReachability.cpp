#include "platform/io/NetworkReachability.h"

#include "platform/ui/Input.h"
#include "platform/ui/InputTape.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {
struct ReachabilityState
{
  bool enabled = true;
  std::optional<bool> override_value;
  std::function<bool()> probe;
  bool loopback_target = false;
};

ReachabilityState& State()
{
  static ReachabilityState state;
  return state;
}
} // namespace

bool NetworkReachability::IsReachable()
{
  // A replay is answered as its session was, without asking the system; a recording keeps the
  // answer.
  InputTape* tape = Input::Get() != nullptr ? Input::Get()->GetTape() : nullptr;
  if (tape != nullptr && tape->GetMode() == InputTape::eMode::TYPE_PLAY) {
    return tape->AnswerReachability(false);
  }
  const bool live = AskSystem();
  return tape != nullptr ? tape->AnswerReachability(live) : live;
}

bool NetworkReachability::AskSystem()
{
  const ReachabilityState& s = State();
  if (s.override_value) {
    return *s.override_value;
  }
  if (!s.enabled) {
    return false;
  }
  return s.probe ? s.probe() : ProbeInterfaces(s.loopback_target);
}

void NetworkReachability::SetEnabled(bool enabled)
{
  State().enabled = enabled;
}

bool NetworkReachability::IsEnabled()
{
  return State().enabled;
}

void NetworkReachability::SetOverride(std::optional<bool> reachable)
{
  State().override_value = reachable;
}

void NetworkReachability::SetProbe(std::function<bool()> probe)
{
  State().probe = std::move(probe);
}

void NetworkReachability::SetTargetHost(const std::string& host)
{
  State().loopback_target = IsLoopbackHost(host);
}

bool NetworkReachability::IsLoopbackHost(const std::string& host)
{
  std::string h = host;
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') {
    h = h.substr(1, h.size() - 2);
  }
  if (h == "localhost" || h == "::1") {
    return true;
  }
  in_addr v4{};
  return inet_pton(AF_INET, h.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}
