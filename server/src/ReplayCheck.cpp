/*
 * Parses the head and the trailing signature block of a replay, checks that block against keys
 * derived from a session token, and converts bytes to and from base64 for storage. Read comes
 * first: SignatureProblem needs its Facts together with the same bytes, because `signed_length` is
 * an offset into them. Sign uses Read as well, to find where the unsigned part ends. BackupProfile
 * stands apart and takes two numbers from a save's transfer text. No state is kept between calls.
 */
#include "ReplayCheck.h"

#include "SecretTools.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>
#include <vector>

namespace {
constexpr char MAGIC[8] = {'S', 'O', 'R', 'A', 'R', 'E', 'P', '\x1a'};
constexpr char SIGNATURE_MAGIC[4] = {'S', 'I', 'G', 'N'};
// 4 + 16 + 32 = 52 bytes: marker, key id, MAC.
constexpr size_t SIGNATURE_BYTES = 4 + ReplayCheck::KEY_ID_BYTES + ReplayCheck::MAC_BYTES;
constexpr uint32_t TEXT_MAX = 1024;

// Returns 32 raw bytes, which may include NUL, so the string is built with an explicit length.
std::string Hmac(const std::string& key, const char* data, size_t size)
{
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data), size, out,
       &length);
  return std::string(reinterpret_cast<const char*>(out), length);
}

// A cursor that starts behind the magic. A failed read sets a flag that is never cleared, so a
// caller can read all fields and test Ok() once at the end. It holds a reference, so the input
// must outlive it.
class Reader
{
public:
  explicit Reader(const std::string& in) : m_in(in) {}
  bool Ok() const { return m_ok; }
  uint64_t Number(int bytes)
  {
    if (m_at + static_cast<size_t>(bytes) > m_in.size()) {
      m_ok = false;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      // The lowest byte comes first: 2C 01 00 00 is 44 + 256 = 300. The cast to unsigned char
      // keeps bytes from 80 up from being sign-extended into the higher bits.
      v |= static_cast<uint64_t>(static_cast<unsigned char>(m_in[m_at + static_cast<size_t>(i)])) << (8 * i);
    }
    m_at += static_cast<size_t>(bytes);
    return v;
  }
  // Passing through int32_t restores the sign: FF FF FF FF reads as -1, not 4294967295.
  int64_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Number(4))); }
  std::string Text()
  {
    const uint64_t size = Number(4);
    // The cap is tested before the addition, so a huge length from the file cannot make the sum
    // wrap around.
    if (!m_ok || size > TEXT_MAX || m_at + size > m_in.size()) {
      m_ok = false;
      return {};
    }
    std::string out = m_in.substr(m_at, size);
    m_at += size;
    return out;
  }

private:
  const std::string& m_in;
  size_t m_at = sizeof(MAGIC);
  bool m_ok = true;
};

/// The cells of the first row of an insert line: double-quoted tokens, a quote doubled inside.
std::vector<std::string> FirstRowCells(const std::string& line)
{
  std::vector<std::string> cells;
  size_t at = line.find('(');
  if (at == std::string::npos) {
    return cells;
  }
  ++at;
  while (at < line.size() && line[at] == '"') {
    std::string cell;
    ++at;
    while (at < line.size()) {
      // A doubled quote is one quote of the text, a single one ends the cell: `("a""b","7")` gives
      // `a"b` and `7`.
      if (line[at] == '"') {
        if (at + 1 < line.size() && line[at + 1] == '"') {
          cell += '"';
          at += 2;
          continue;
        }
        break;
      }
      cell += line[at++];
    }
    // The quote was never closed, so the cells read so far are discarded too.
    if (at >= line.size()) {
      return {};
    }
    cells.push_back(cell);
    ++at;
    if (at < line.size() && line[at] == ',') {
      ++at;
      continue;
    }
    break;
  }
  return cells;
}

bool ToNumber(const std::string& text, int64_t& out)
{
  // Ten characters at most keep the number far inside the range of int64_t.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("-0123456789") != std::string::npos) {
    return false;
  }
  out = std::stoll(text);
  return true;
}
} // namespace

ReplayCheck::Facts ReplayCheck::Read(const std::string& bytes)
{
  Facts f;
  if (bytes.size() < sizeof(MAGIC) || std::memcmp(bytes.data(), MAGIC, sizeof(MAGIC)) != 0) {
    f.problem = "not a replay file";
    return f;
  }
  Reader r(bytes);
  f.format = static_cast<uint32_t>(r.Number(4));
  f.build = r.Text();
  // Skipped fields still have to be read, since each read moves the cursor to the next field.
  r.Number(8); // the seed
  f.date = r.I32();
  r.Number(1); // the ads' mode
  r.Text();    // the player's name
  f.exp = r.I32();
  f.max_hp = r.I32();
  if (!r.Ok()) {
    f.problem = "the replay's head is cut short or damaged";
    return f;
  }
  if (f.format < 1 || f.format > 2) {
    f.problem = "the replay has format version " + std::to_string(f.format);
    return f;
  }
  f.signed_length = bytes.size();
  // The block is looked for at a fixed distance from the end, and only from format 2 on. In a
  // signed file of 1000 bytes it starts at 948, the key id at 952 and the MAC at 968, and the MAC
  // covers the first 948 bytes.
  if (f.format >= 2 && bytes.size() > SIGNATURE_BYTES &&
      std::memcmp(bytes.data() + bytes.size() - SIGNATURE_BYTES, SIGNATURE_MAGIC, sizeof(SIGNATURE_MAGIC)) == 0) {
    f.is_signed = true;
    f.signed_length = bytes.size() - SIGNATURE_BYTES;
    f.key_id = bytes.substr(f.signed_length + 4, KEY_ID_BYTES);
    f.mac = bytes.substr(f.signed_length + 4 + KEY_ID_BYTES, MAC_BYTES);
  }
  return f;
}

std::string ReplayCheck::SigningKey(const std::string& token)
{
  // `sizeof(label) - 1` leaves out the terminating NUL. KeyId uses another label, so the id
  // written openly into the file does not give away the signing key.
  const char label[] = "sorano replay signing key";
  return Hmac(token, label, sizeof(label) - 1);
}

std::string ReplayCheck::KeyId(const std::string& token)
{
  const char label[] = "sorano replay key id";
  return Hmac(token, label, sizeof(label) - 1).substr(0, KEY_ID_BYTES);
}

std::string ReplayCheck::Sign(const std::string& bytes, const std::string& token)
{
  const Facts facts = Read(bytes);
  // An existing signature is cut off and replaced. The head must be readable: otherwise
  // `signed_length` is 0 and the body comes out empty.
  const std::string body = bytes.substr(0, facts.signed_length);
  return body + std::string(SIGNATURE_MAGIC, sizeof(SIGNATURE_MAGIC)) + KeyId(token) +
         Hmac(SigningKey(token), body.data(), body.size());
}

std::string ReplayCheck::SignatureProblem(const Facts& facts, const std::string& bytes, const std::string& token)
{
  if (!facts.is_signed) {
    return "the replay is not signed";
  }
  // The key id is compared before the MAC, so a file from another session gets its own message
  // instead of looking altered.
  if (!SecretTools::SameSecret(facts.key_id, KeyId(token))) {
    return "the replay is signed by another session than the one that posted it";
  }
  if (!SecretTools::SameSecret(facts.mac, Hmac(SigningKey(token), bytes.data(), facts.signed_length))) {
    return "the replay's signature does not match its bytes (changed after signing)";
  }
  return {};
}

std::optional<ReplayCheck::Profile> ReplayCheck::BackupProfile(const std::string& transfer_text)
{
  const std::string head = "INSERT INTO t0 values ";
  size_t from = 0;
  while (from <= transfer_text.size()) {
    // Without a further newline, find returns npos and min turns it into the end of the text, so
    // an unterminated last line is read too.
    const size_t end = std::min(transfer_text.find('\n', from), transfer_text.size());
    const std::string line = transfer_text.substr(from, end - from);
    if (line.compare(0, head.size(), head) == 0) {
      const std::vector<std::string> cells = FirstRowCells(line);
      Profile p;
      if (cells.size() >= 3 && ToNumber(cells[1], p.exp) && ToNumber(cells[2], p.max_hp)) {
        return p;
      }
      // The first t0 line decides; later ones are not tried.
      return std::nullopt;
    }
    from = end + 1;
  }
  return std::nullopt;
}

std::string ReplayCheck::Base64(const std::string& bytes)
{
  // Four characters for every three bytes begun: 10 bytes give 16. EVP_EncodeBlock also writes a
  // NUL behind them, which falls on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<std::string> ReplayCheck::FromBase64(const std::string& text)
{
  // Checked here because EVP_DecodeBlock itself tolerates surrounding whitespace.
  if (text.size() % 4 != 0 ||
      text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") !=
          std::string::npos) {
    return std::nullopt;
  }
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) {
    return std::nullopt;
  }
  // For 10 bytes stored as 16 characters the decoder reports 12; the two `=` at the end bring that
  // back to 10.
  size_t size = static_cast<size_t>(n);
  // EVP_DecodeBlock counts the padding as bytes.
  for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) {
    --size;
  }
  out.resize(size);
  return out;
}
