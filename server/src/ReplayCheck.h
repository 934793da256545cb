#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// What the server reads of a posted replay without playing it: the head of the file (the
/// build that recorded it, the date and the profile the session started from) and its
/// signature block (docs/replay-format.md). The game itself plays the file (Verifier); the
/// server shares no code with it, so the few fields are read here again.
class ReplayCheck
{
public:
  static constexpr size_t KEY_ID_BYTES = 16;
  static constexpr size_t MAC_BYTES = 32;

  struct Facts
  {
    std::string problem; ///< empty when the head reads; otherwise why the file is refused
    uint32_t format = 0;
    std::string build;
    int64_t date = 0;
    int64_t exp = 0;
    int64_t max_hp = 0;
    bool is_signed = false;
    std::string key_id;       ///< raw bytes
    std::string mac;          ///< raw bytes
    size_t signed_length = 0; ///< the bytes the MAC covers
  };
  static Facts Read(const std::string& bytes);

  /// Why the file's signature is not that of the session of `token`; empty when it is. The key
  /// is derived from the token as the game derives it, so neither side keeps it, and the file
  /// holds only a MAC and a key id, never the token.
  static std::string SignatureProblem(const Facts& facts, const std::string& bytes, const std::string& token);
  /// `bytes` (unsigned) with the signature block of the session of `token` appended, as the game
  /// signs a post (for tests and tools).
  static std::string Sign(const std::string& bytes, const std::string& token);
  /// The signing key and key id of a session token (HMAC-SHA-256 of fixed labels).
  static std::string SigningKey(const std::string& token);
  static std::string KeyId(const std::string& token);

  /// The maximum HP and banked EXP of a backup (the save's transfer text: its t0 row); none when
  /// the text holds no readable profile row.
  struct Profile
  {
    int64_t exp = 0;
    int64_t max_hp = 0;
  };
  static std::optional<Profile> BackupProfile(const std::string& transfer_text);
  /// The profile of a new save, what a player without a backup may start from.
  static Profile FreshProfile() { return Profile{0, 20}; }

  static std::string Base64(const std::string& bytes);
  /// Standard base64 with padding; none on any other character.
  static std::optional<std::string> FromBase64(const std::string& text);
};
