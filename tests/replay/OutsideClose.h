#pragma once
// Closes a program's window from outside, under the X server of $DISPLAY, as a desktop does.

#include <sys/types.h>

/// Asks the top-level window of process `pid` to close as a window manager's close does (the
/// WM_DELETE_WINDOW message), or with `kill_client` cuts the process's connection to the display
/// (XKillClient, a desktop's "force quit"). False when the process shows no window.
bool CloseWindowOf(pid_t pid, bool kill_client);
