#pragma once
// Cryptographically secure random bytes from the operating system, for the account identifier
// and the transfer passwords. Never seeded and never replayed: unlike Random, two runs differ.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class SecureRandom
{
public:
  /// Fills `out` with `size` bytes from the system's secure source (getrandom). False, with an
  /// error line, only when the system cannot supply them; `out` is then not to be used.
  static bool Fill(uint8_t* out, size_t size);

  /// `length` characters, each drawn independently and uniformly from `alphabet` (ASCII, 1 to 256
  /// characters) by the secure source. Empty when the source failed.
  static std::string FromAlphabet(std::string_view alphabet, int length);

  /// The same draw from any byte source (tests feed known bytes). A byte that would favour the
  /// first characters of the alphabet (the top 256 mod size values) is discarded and redrawn.
  static std::string FromAlphabetWith(std::string_view alphabet, int length,
                                      const std::function<bool(uint8_t*, size_t)>& fill);
};
