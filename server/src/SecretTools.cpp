/*
 * Hashes text, draws random strings and compares secrets, all through OpenSSL and without state.
 * The random functions share RandomBytes, which throws when the generator fails, so no caller goes
 * on with predictable bytes.
 */
#include "SecretTools.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace {
std::vector<unsigned char> RandomBytes(size_t bytes)
{
  std::vector<unsigned char> out(bytes);
  if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
    throw std::runtime_error("the secure random generator failed");
  }
  return out;
}
} // namespace

// Gives 64 lowercase hex digits. ProofStore looks replays up by this text, so another spelling
// would no longer match stored digests.
std::string SecretTools::Hash(const std::string& text)
{
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  static const char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * SHA256_DIGEST_LENGTH);
  for (unsigned char b : digest) {
    out += HEX[b >> 4];
    out += HEX[b & 15];
  }
  return out;
}

std::string SecretTools::RandomToken(size_t bytes)
{
  static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const std::vector<unsigned char> raw = RandomBytes(bytes);
  std::string out;
  unsigned bits = 0;
  int held = 0;
  for (unsigned char b : raw) {
    // Old bits may run off the top, as only the lowest `held` ones are still to be written.
    bits = (bits << 8) | b;
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += ALPHABET[(bits >> held) & 63];
    }
  }
  if (held > 0) {
    // Leftover bits are filled up with zeros on the right: 16 bytes are 128 bits, giving 21
    // characters and a last one from 2 bits, without padding.
    out += ALPHABET[(bits << (6 - held)) & 63];
  }
  return out;
}

std::string SecretTools::RandomHex(size_t bytes)
{
  static const char HEX[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : RandomBytes(bytes)) {
    out += HEX[b >> 4];
    out += HEX[b & 15];
  }
  return out;
}

std::string SecretTools::RandomFrom(const std::string& alphabet, size_t size)
{
  // Bytes past the last whole multiple of the alphabet's size are drawn again: no character is
  // likelier than another.
  const unsigned limit = 256 - 256 % static_cast<unsigned>(alphabet.size());
  std::string out;
  while (out.size() < size) {
    // The alphabet must have 1 to 256 characters. With 10, bytes from 250 up are dropped; drawing
    // double the size usually makes one round enough.
    for (unsigned char b : RandomBytes(size * 2)) {
      if (b < limit && out.size() < size) {
        out += alphabet[b % alphabet.size()];
      }
    }
  }
  return out;
}

bool SecretTools::SameSecret(const std::string& a, const std::string& b)
{
  // The length check returns early, so only the contents are compared in a time that does not
  // depend on where they differ.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
