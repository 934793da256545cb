#include "online/HttpTransport.h"

#include <regex>

bool HttpTransport::IsValidServerUrl(const std::string& url)
{
  static const std::regex form(R"(^https?://(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.-]+)(:[0-9]{1,5})?/?$)");
  return std::regex_match(url, form);
}
