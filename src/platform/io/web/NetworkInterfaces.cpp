// The browser's answer to "is there a network": the page's own view (offline mode, airplane
// mode, no connection). A server on this machine is reachable whatever the page says.
#include "platform/io/NetworkReachability.h"

#include <emscripten.h>

bool NetworkReachability::ProbeInterfaces(bool loopback)
{
  return loopback || EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}
