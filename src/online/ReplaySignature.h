#pragma once
// The signature a replay posted to the boards ends in (docs/replay-format.md): the session that
// posts it signs it, so that the server takes the file only from the session it was given by.
// The key is an HMAC of the session token under a fixed label, which the server derives from the
// same token as the request arrives; the file holds a key id and the MAC, never the token.

#include <cstdint>
#include <string>
#include <vector>

class ReplaySignature
{
public:
  /// `replay` with its signature block (if any) replaced by one of the session of `token`.
  static std::vector<uint8_t> Sign(const std::vector<uint8_t>& replay, const std::string& token);
  /// The file without its signature block (as it is when not signed).
  static std::vector<uint8_t> Unsigned(const std::vector<uint8_t>& replay);

  static std::string Sha256(const std::string& data);
  static std::string Hmac(const std::string& key, const std::string& data);
  static std::string Base64(const std::vector<uint8_t>& bytes);
};
