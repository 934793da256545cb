/*
 * Reads JSON over settings the caller has already filled, so a key that is absent leaves its field
 * as it was. Load fetches the text and passes it to Parse, whose helpers throw on a bad value;
 * Parse turns any such exception into an error text, and Load logs it. Nothing is rolled back: a
 * fault among the links leaves the ad settings already replaced.
 */
#include "services/ServiceConfig.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "services/AdmobManager.h"
#include "services/SocialManager.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {
using nlohmann::json;

void ReadString(const json& section, const char* key, std::string& out)
{
  if (!section.contains(key)) {
    return;
  }
  if (!section.at(key).is_string()) {
    throw std::runtime_error(std::string(key) + " is not a text");
  }
  out = section.at(key).get<std::string>();
}

// Links go to the browser or the mail program: only web addresses are taken, so a setting can
// never make the game hand a file or a program to the system.
void ReadLink(const json& section, const char* key, std::string& out)
{
  // Starts from the present value, so when the key is absent that value goes through the same test
  // and must pass it too. The test is case-sensitive, and `out` changes only after it has passed.
  std::string value = out;
  ReadString(section, key, value);
  if (!value.starts_with("https://") && !value.starts_with("http://")) {
    throw std::runtime_error(std::string(key) + " is not an http(s) address");
  }
  out = value;
}
} // namespace

bool ServiceConfig::Parse(const std::string& text, AdSettings& ad_settings, SocialSettings& link_settings,
                          std::string& error)
{
  try {
    const json root = json::parse(text);
    if (root.contains("ads")) {
      const json& ads = root.at("ads");
      AdSettings& s = ad_settings;
      for (auto [key, field] : {std::pair{"android_banner", &AdSettings::android_banner},
                                {"android_reward", &AdSettings::android_reward},
                                {"ios_banner", &AdSettings::ios_banner},
                                {"ios_reward", &AdSettings::ios_reward}}) {
        ReadString(ads, key, s.*field);
      }
    }
    if (root.contains("links")) {
      const json& links = root.at("links");
      SocialSettings& s = link_settings;
      for (auto [key, field] : {std::pair{"developer_page", &SocialSettings::developer_page},
                                {"hp_page", &SocialSettings::hp_page},
                                {"android_store", &SocialSettings::android_store},
                                {"ios_store", &SocialSettings::ios_store},
                                {"twitter_follow", &SocialSettings::twitter_follow},
                                {"note", &SocialSettings::note},
                                {"privacy_policy", &SocialSettings::privacy_policy},
                                {"web_share", &SocialSettings::web_share}}) {
        ReadLink(links, key, s.*field);
      }
      std::string mail = s.support_mail;
      ReadString(links, "support_mail", mail);
      // In a mailto link these characters have meanings of their own, ? for one starting the
      // header fields, so name@host?cc=other is refused. As with the links, an absent key puts the
      // present address to the test.
      if (mail.find('@') == std::string::npos || mail.find_first_of("?&#:/ ") != std::string::npos) {
        throw std::runtime_error("support_mail is not a mail address");
      }
      s.support_mail = mail;
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool ServiceConfig::Load(const std::string& asset_path, AdSettings& ads, SocialSettings& links)
{
  std::ifstream in(Paths::Asset(asset_path));
  // A file that does not open counts as success, without a warning. An empty file does open, and
  // its text then fails in Parse.
  if (!in) {
    return true;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!Parse(text.str(), ads, links, error)) {
    Log::Warning("設定ファイルが読めません: " + asset_path + ": " + error);
    return false;
  }
  return true;
}
