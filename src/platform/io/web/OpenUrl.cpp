/*
 * Opens the address in a new tab during StartOpenURL and keeps the result under a ticket.
 * PollOpenURL hands that result out once and forgets it.
 */
#include "platform/io/SystemBackend.h"

#include <emscripten.h>

#include <vector>

// A new tab for the address; a browser that blocks pop-ups gives no window back.
EM_JS(int, sorano_open_url, (const char* url), {
  var opened = null;
  try {
    opened = window.open(UTF8ToString(url), "_blank");
  } catch (e) {
    opened = null;
  }
  if (!opened)
    return 0;
  try {
    // Cuts the new page's link back to this one; a browser that refuses the assignment does not
    // change the answer.
    opened.opener = null;
  } catch (e) {
  }
  return 1;
});

namespace {
struct Opening
{
  int ticket = 0;
  bool opened = false;
};
std::vector<Opening> g_openings;
int g_next_ticket = 1;
} // namespace

int SystemBackend::StartOpenURL(const std::string& url, std::string& error)
{
  (void)error;
  const int ticket = g_next_ticket++;
  // A blocked tab still gets a ticket; the failure is told by PollOpenURL.
  g_openings.push_back({ticket, sorano_open_url(url.c_str()) != 0});
  return ticket;
}

int SystemBackend::PollOpenURL(int ticket, std::string& error)
{
  for (auto it = g_openings.begin(); it != g_openings.end(); ++it) {
    if (it->ticket == ticket) {
      const bool opened = it->opened;
      g_openings.erase(it);
      if (!opened) {
        error = "ブラウザが新しいタブを開きませんでした";
      }
      return opened ? 1 : -1;
    }
  }
  error = "この受付番号の処理はありません";
  return -1;
}
