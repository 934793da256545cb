#include "platform/io/NetworkReachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

NetworkReachability::NetworkReachability(NetworkSettings settings)
    : m_settings(std::move(settings)), m_loopback_target(IsLoopbackHost(m_settings.target_host)), m_previous(s_current)
{
  s_current = this;
}

NetworkReachability::~NetworkReachability()
{
  if (s_current == this) {
    s_current = m_previous;
  }
}

bool NetworkReachability::IsReachable()
{
  if (s_current == nullptr) {
    return ProbeInterfaces(false);
  }
  // A replay is answered as its session was, without asking the system; a recording keeps the
  // answer.
  ReachabilityRecord* record = s_current->m_record;
  if (record != nullptr && record->IsReplaying()) {
    return record->AnswerReachability(false);
  }
  const bool live = s_current->AskSystem();
  return record != nullptr ? record->AnswerReachability(live) : live;
}

bool NetworkReachability::AskSystem() const
{
  if (m_settings.answer) {
    return *m_settings.answer;
  }
  if (!m_settings.enabled) {
    return false;
  }
  return m_settings.probe ? m_settings.probe() : ProbeInterfaces(m_loopback_target);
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

bool NetworkReachability::ProbeInterfaces(bool loopback)
{
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    return false;
  }
  bool found = false;
  for (const ifaddrs* a = list; a != nullptr && !found; a = a->ifa_next) {
    if (a->ifa_addr == nullptr) {
      continue;
    }
    const int family = a->ifa_addr->sa_family;
    const bool up = (a->ifa_flags & IFF_UP) != 0 && (a->ifa_flags & IFF_RUNNING) != 0;
    const bool is_loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    found = up && is_loopback == loopback && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return found;
}
