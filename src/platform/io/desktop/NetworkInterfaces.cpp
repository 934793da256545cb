// The desktop's answer to "is there a network": an interface that is up and running.
#include "platform/io/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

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
