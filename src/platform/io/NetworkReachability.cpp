/*
 * Decides whether the network may be tried, using a chain of live objects with the newest in
 * front: the constructor puts itself there and the destructor hands back to the one before.
 * IsReachable asks the front one, and an attached record keeps or replaces the answer.
 */
#include "platform/io/NetworkReachability.h"

#include <arpa/inet.h>
#include <netinet/in.h>

NetworkReachability::NetworkReachability(NetworkSettings settings)
    : m_settings(std::move(settings)), m_loopback_target(IsLoopbackHost(m_settings.target_host)), m_previous(s_current)
{
  s_current = this;
}

NetworkReachability::~NetworkReachability()
{
  // The chain relies on the newest object being destroyed first.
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
