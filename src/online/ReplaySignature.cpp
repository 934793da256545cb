/*
 * Ends a replay in a block that ties its bytes to a session token, and encodes bytes as text. Sign
 * drops an old block through Unsigned, derives a MAC key and a key id from the token under two
 * labels, and appends marker, key id and MAC. Sha256 and Hmac pass digests on as 32 raw bytes, not
 * as hex. No state is kept between calls.
 */
#include "online/ReplaySignature.h"

#include <array>
#include <cstring>

namespace {
constexpr char MAGIC[8] = {'S', 'O', 'R', 'A', 'R', 'E', 'P', '\x1a'};
constexpr char SIGNATURE_MAGIC[4] = {'S', 'I', 'G', 'N'};
constexpr size_t KEY_ID_BYTES = 16;
// 4 + 16 + 32 = 52 bytes: marker, key id and MAC, in the order Sign appends them.
constexpr size_t SIGNATURE_BYTES = 4 + KEY_ID_BYTES + 32;

constexpr std::array<uint32_t, 64> K = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

uint32_t Rotate(uint32_t x, int n)
{
  // n must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined.
  return (x >> n) | (x << (32 - n));
}

bool IsSigned(const std::vector<uint8_t>& replay)
{
  // The size test comes first because the reads after it rely on it: 8 magic + 4 format + 52
  // signature bytes make 64 at least.
  if (replay.size() < sizeof(MAGIC) + 4 + SIGNATURE_BYTES || std::memcmp(replay.data(), MAGIC, sizeof(MAGIC)) != 0) {
    return false;
  }
  const uint32_t format = static_cast<uint32_t>(replay[8]) | static_cast<uint32_t>(replay[9]) << 8 |
                          static_cast<uint32_t>(replay[10]) << 16 | static_cast<uint32_t>(replay[11]) << 24;
  // A file of format 1 counts as unsigned even if its tail happens to spell the marker.
  return format >= 2 &&
         std::memcmp(replay.data() + replay.size() - SIGNATURE_BYTES, SIGNATURE_MAGIC, sizeof(SIGNATURE_MAGIC)) == 0;
}
} // namespace

std::string ReplaySignature::Sha256(const std::string& data)
{
  std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::string message = data;
  const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
  message += static_cast<char>(0x80);
  // Leaves 8 bytes of the last block for the length. 3 bytes of data plus 0x80 get 52 zeros, which
  // makes 56; 56 bytes of data no longer fit and spill into a second block.
  while (message.size() % 64 != 56) {
    message += '\0';
  }
  for (int i = 7; i >= 0; --i) {
    message += static_cast<char>(bits >> (8 * i));
  }
  for (size_t block = 0; block < message.size(); block += 64) {
    std::array<uint32_t, 64> w{};
    for (size_t i = 0; i < 16; ++i) {
      // Read as unsigned char: a signed char of 0x80 or more would fill the upper bits of the word
      // with ones.
      const auto* p = reinterpret_cast<const unsigned char*>(message.data() + block + 4 * i);
      w[i] = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
             p[3];
    }
    for (size_t i = 16; i < 64; ++i) {
      const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::array<uint32_t, 8> v = h;
    for (size_t i = 0; i < 64; ++i) {
      const uint32_t s1 = Rotate(v[4], 6) ^ Rotate(v[4], 11) ^ Rotate(v[4], 25);
      const uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
      const uint32_t t1 = v[7] + s1 + ch + K[i] + w[i];
      const uint32_t s0 = Rotate(v[0], 2) ^ Rotate(v[0], 13) ^ Rotate(v[0], 22);
      const uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      const uint32_t t2 = s0 + maj;
      // The right side is built from the old v before it is assigned, so the values shift down one
      // place without temporaries.
      v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (size_t i = 0; i < 8; ++i) {
      h[i] += v[i];
    }
  }
  std::string out;
  for (uint32_t x : h) {
    for (int i = 3; i >= 0; --i) {
      out += static_cast<char>(x >> (8 * i));
    }
  }
  return out;
}

std::string ReplaySignature::Hmac(const std::string& key, const std::string& data)
{
  // A key over 64 bytes is replaced by its 32-byte digest; either way it is then filled with zeros
  // to one full block.
  std::string block = key.size() > 64 ? Sha256(key) : key;
  block.resize(64, '\0');
  std::string inner(64, '\0');
  std::string outer(64, '\0');
  for (size_t i = 0; i < 64; ++i) {
    inner[i] = static_cast<char>(block[i] ^ 0x36);
    outer[i] = static_cast<char>(block[i] ^ 0x5c);
  }
  return Sha256(outer + Sha256(inner + data));
}

std::vector<uint8_t> ReplaySignature::Unsigned(const std::vector<uint8_t>& replay)
{
  if (!IsSigned(replay)) {
    return replay;
  }
  return std::vector<uint8_t>(replay.begin(), replay.end() - static_cast<std::ptrdiff_t>(SIGNATURE_BYTES));
}

std::vector<uint8_t> ReplaySignature::Sign(const std::vector<uint8_t>& replay, const std::string& token)
{
  // The MAC covers the file without a signature block, so signing a signed file again under the
  // same token gives the same bytes.
  std::vector<uint8_t> out = Unsigned(replay);
  const std::string key = Hmac(token, "sorano replay signing key");
  const std::string key_id = Hmac(token, "sorano replay key id").substr(0, KEY_ID_BYTES);
  const std::string mac = Hmac(key, std::string(out.begin(), out.end()));
  out.insert(out.end(), SIGNATURE_MAGIC, SIGNATURE_MAGIC + sizeof(SIGNATURE_MAGIC));
  out.insert(out.end(), key_id.begin(), key_id.end());
  out.insert(out.end(), mac.begin(), mac.end());
  return out;
}

std::string ReplaySignature::Base64(const std::vector<uint8_t>& bytes)
{
  static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes form one 24-bit group, cut into four 6-bit digits. Missing bytes count as zero
    // and their digits become '=': the single byte 0x4D gives "TQ==".
    const uint32_t n = static_cast<uint32_t>(bytes[i]) << 16 |
                       (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += ALPHABET[(n >> 18) & 63];
    out += ALPHABET[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? ALPHABET[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? ALPHABET[n & 63] : '=';
  }
  return out;
}
