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
  /// Compares in time that does not depend on where the texts differ.
  static bool SameSecret(const std::string& a, const std::string& b);
};
