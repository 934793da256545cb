#pragma once

#include <string>

/// Hashing and random tokens for the secrets the server receives (custom identifiers, transfer
/// passwords, session tokens): only their hashes are stored, never the texts.
class SecretTools
{
public:
  /// SHA-256 of `text`, as 64 lower-case hex digits.
  static std::string Hash(const std::string& text);
  /// `bytes` bytes from the operating system's secure generator as URL-safe base64.
  static std::string RandomToken(size_t bytes);
  /// `bytes` secure random bytes as lower-case hex.
  static std::string RandomHex(size_t bytes);
  /// `size` characters drawn uniformly from `alphabet` (at most 256 characters) by the secure
  /// generator.
  static std::string RandomFrom(const std::string& alphabet, size_t size);
  /// The hash of a transfer password inside one account, so that equal passwords of two
  /// accounts differ.
  static std::string TransferHash(const std::string& player_id, const std::string& password)
  {
    return Hash("transfer:" + player_id + ":" + password);
  }
  /// Compares in time that does not depend on where the texts differ.
  static bool SameSecret(const std::string& a, const std::string& b);
};
