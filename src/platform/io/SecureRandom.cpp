#include "platform/io/SecureRandom.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/random.h>
#include <unistd.h>

bool SecureRandom::Fill(uint8_t* out, size_t size)
{
  // The system's entropy (the kernel's on the desktop, the browser's crypto in a page), at most
  // 256 bytes a call.
  size_t done = 0;
  while (done < size) {
    const size_t part = std::min<size_t>(size - done, 256);
    if (getentropy(out + done, part) != 0) {
      if (errno == ENOSYS) {
        break; // a system without it: read the device below
      }
      Log::Error(std::string("安全な乱数を取得できません (getentropy): ") + std::strerror(errno));
      return false;
    }
    done += part;
  }
  if (done == size) {
    return true;
  }
  std::FILE* device = std::fopen("/dev/urandom", "rb");
  if (device == nullptr) {
    Log::Error("安全な乱数を取得できません (/dev/urandom)");
    return false;
  }
  const size_t read = std::fread(out + done, 1, size - done, device);
  std::fclose(device);
  if (read != size - done) {
    Log::Error("安全な乱数を取得できません (/dev/urandom が途中で終わりました)");
    return false;
  }
  return true;
}

std::string SecureRandom::FromAlphabet(std::string_view alphabet, int length)
{
  return FromAlphabetWith(alphabet, length, &SecureRandom::Fill);
}

std::string SecureRandom::FromAlphabetWith(std::string_view alphabet, int length,
                                           const std::function<bool(uint8_t*, size_t)>& fill)
{
  assert(!alphabet.empty() && alphabet.size() <= 256 && "the alphabet needs 1 to 256 characters");
  const size_t n = alphabet.size();
  // Bytes from `limit` up would map onto the first 256 mod n characters once more than the rest.
  const unsigned limit = 256u - (256u % static_cast<unsigned>(n));
  std::string result;
  result.reserve(static_cast<size_t>(length > 0 ? length : 0));
  uint8_t buffer[64];
  while (static_cast<int>(result.size()) < length) {
    if (!fill(buffer, sizeof(buffer))) {
      return {};
    }
    for (uint8_t byte : buffer) {
      // With 62 characters, 256 mod 62 is 8 and `limit` is 248: bytes 248 to 255 are skipped,
      // leaving four bytes for each character. The length test drops surplus bytes of the last
      // block.
      if (byte < limit && static_cast<int>(result.size()) < length) {
        result.push_back(alphabet[byte % n]);
      }
    }
  }
  return result;
}
