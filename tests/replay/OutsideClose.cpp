/*
 * Finds a process's windows by matching the pid property on the root window's direct children,
 * then sends each one a close message or kills the owning client through one of them. Each call
 * opens and closes its own display connection.
 */
#include "OutsideClose.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace {
// The top-level windows of process `pid` (by their _NET_WM_PID).
std::vector<Window> FindWindowsOf(Display* display, pid_t pid)
{
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> found;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return found;
  }
  for (unsigned int i = 0; i < count; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
      // Xlib hands back format 32 items as longs, even where a long is 64 bits, hence the read
      // through unsigned long.
      if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
        found.push_back(children[i]);
      }
      XFree(data);
    }
  }
  XFree(children);
  return found;
}
} // namespace

bool CloseWindowOf(pid_t pid, bool kill_client)
{
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  // SDL keeps windows of its own beside the game's; the close goes to each, the kill to one.
  const std::vector<Window> windows = FindWindowsOf(display, pid);
  if (!windows.empty() && kill_client) {
    // Killing the client that owns one window drops its whole connection, which takes its other
    // windows along.
    XKillClient(display, windows[0]);
  }
  for (size_t i = 0; i < windows.size() && !kill_client; ++i) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = windows[i];
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, windows[i], False, NoEventMask, &close);
  }
  // Closing the display also flushes the requests still queued above.
  XCloseDisplay(display);
  // True means windows were found, not that they have closed.
  return !windows.empty();
}
