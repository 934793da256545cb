#pragma once
// The publisher's settings of the ads and the links, read at start-up from a JSON file of the
// asset folder (Data/services.json) into the ad settings and the links that the composition root
// hands to AdmobManager and SocialManager.
// Every key is optional; a missing file keeps the built-in defaults.
//
//   { "ads": { "android_banner": "…", "android_reward": "…", "ios_banner": "…", "ios_reward": "…" },
//     "links": { "developer_page": "https://…", "hp_page": "…", "android_store": "…",
//                "ios_store": "…", "twitter_follow": "…", "note": "…", "privacy_policy": "…",
//                "support_mail": "name@host", "web_share": "https://…?text=" } }

#include <string>

struct AdSettings;
struct SocialSettings;

class ServiceConfig
{
public:
  static constexpr const char* FILE = "Data/services.json";

  /// Reads the file (asset-relative) into the settings. False, with a warning naming the fault,
  /// when the file is unreadable or a value is of the wrong kind or not a web address; the
  /// settings then keep every value read before the fault and their defaults otherwise.
  static bool Load(const std::string& asset_path, AdSettings& ads, SocialSettings& links);
  /// The same from the file's text (tests).
  static bool Parse(const std::string& text, AdSettings& ads, SocialSettings& links, std::string& error);
};
