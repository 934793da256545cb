/*
 * Packs a recorded session into one checksummed byte block and takes it apart again, with file
 * reading and writing around both. Encode appends the fields through Writer in a fixed order, and
 * Decode must read them through Reader in that same order, since nothing in the bytes names a
 * field. Decode fills a local object and moves it into this one after the last check, so a failed
 * read leaves the caller's object as it was. Save wraps Encode and Load wraps Decode; neither
 * compares builds, so a caller runs CheckBuild itself before playing the input.
 */
#include "replay/ReplayFile.h"

#include "platform/tape/InputTape.h"
#include "services/AdmobManager.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {
constexpr char MAGIC[8] = {'S', 'O', 'R', 'A', 'R', 'E', 'P', '\x1a'};
constexpr char SIGNATURE_MAGIC[4] = {'S', 'I', 'G', 'N'};
// Encode writes exactly this many entries per list, padding with 0, while Decode reads as many as
// a default profile's lists hold. The two counts must agree or every later field shifts.
constexpr int BEST_LIST_SIZE = 3;
// Bytes of one run's report in the file.
constexpr size_t RUN_BYTES = 5 * 4 + 8 + 1;

// Appends to a vector it doesn't own, least significant byte first whatever the machine:
// 0x01020304 goes out as 04 03 02 01.
class Writer
{
public:
  explicit Writer(std::vector<uint8_t>& out) : m_out(out) {}
  void U8(uint8_t v) { m_out.push_back(v); }
  void U32(uint32_t v)
  {
    for (int i = 0; i < 4; ++i) {
      m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
  }
  void U64(uint64_t v)
  {
    for (int i = 0; i < 8; ++i) {
      m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
  }
  // Negative values travel as their two's complement bits, so -1 becomes four FF bytes and
  // Reader::I32 turns them back.
  void I32(int v) { U32(static_cast<uint32_t>(v)); }
  void Text(const std::string& s)
  {
    // The limit counts bytes, not characters. Cutting here keeps a long text within what
    // Reader::Text accepts.
    const size_t n = std::min<size_t>(s.size(), ReplayFile::MAX_TEXT_BYTES);
    U32(static_cast<uint32_t>(n));
    m_out.insert(m_out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void Bytes(const uint8_t* p, size_t n)
  {
    // resize + copy rather than insert: GCC 12 misreads insert into a just-cleared vector as an
    // overflow (-Wstringop-overflow) when it is inlined into Encode.
    const size_t at = m_out.size();
    m_out.resize(at + n);
    std::copy_n(p, n, m_out.data() + at);
  }

private:
  std::vector<uint8_t>& m_out;
};

// Sequential reads; the first shortfall sticks as "cut short".
class Reader
{
public:
  explicit Reader(const std::vector<uint8_t>& in) : m_in(in) {}
  bool Ok() const { return m_ok; }
  // Can't wrap below zero, because m_at moves only after the bytes ahead have been counted.
  size_t Left() const { return m_in.size() - m_at; }
  size_t At() const { return m_at; }
  bool Take(void* out, size_t n)
  {
    if (!m_ok || Left() < n) {
      m_ok = false;
      // Zeroed output lets a caller read a row of fields and ask Ok() once afterwards, without
      // touching uninitialised memory.
      std::memset(out, 0, n);
      return false;
    }
    std::memcpy(out, m_in.data() + m_at, n);
    m_at += n;
    return true;
  }
  uint8_t U8()
  {
    uint8_t b[1];
    Take(b, 1);
    return b[0];
  }
  uint32_t U32()
  {
    uint8_t b[4];
    Take(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
  }
  uint64_t U64()
  {
    // Two statements fix the order of the reads; inside one expression the compiler could take the
    // high half first.
    const uint64_t lo = U32();
    const uint64_t hi = U32();
    return lo | (hi << 32);
  }
  int I32() { return static_cast<int>(U32()); }
  /// False when the text is longer than any the game writes.
  bool Text(std::string& out)
  {
    const uint32_t n = U32();
    if (n > ReplayFile::MAX_TEXT_BYTES) {
      return false;
    }
    // A cut text returns true with `out` untouched: false is kept for an excessive length, so the
    // caller still has to ask Ok().
    if (!m_ok || Left() < n) {
      m_ok = false;
      return true;
    }
    out.assign(reinterpret_cast<const char*>(m_in.data() + m_at), n);
    m_at += n;
    return true;
  }
  const uint8_t* Here() const { return m_in.data() + m_at; }
  void Skip(size_t n)
  {
    if (Left() < n) {
      m_ok = false;
      return;
    }
    m_at += n;
  }

private:
  const std::vector<uint8_t>& m_in;
  size_t m_at = 0;
  bool m_ok = true;
};

uint32_t Crc(const uint8_t* p, size_t n)
{
  // Gives zlib's starting value, which is also the result for empty input.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt; a replay's largest part fits, but feed it in pieces all the same.
  while (n > 0) {
    const uInt piece = static_cast<uInt>(std::min<size_t>(n, 1u << 30));
    crc = crc32(crc, p, piece);
    p += piece;
    n -= piece;
  }
  return static_cast<uint32_t>(crc);
}

const char* CUT_SHORT = "the replay file is cut short";
} // namespace

bool ReplayFile::Encode(std::vector<uint8_t>& out, std::string& error) const
{
  // On entry packed_size is the room for the worst case; compress2 replaces it with the bytes
  // really used. The vector keeps its larger size, so packed_size is the length to write.
  uLongf packed_size = compressBound(static_cast<uLong>(tape.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, tape.data(), static_cast<uLong>(tape.size()), Z_BEST_COMPRESSION) !=
      Z_OK) {
    error = "the replay's input could not be compressed";
    return false;
  }
  out.clear();
  out.reserve(256 + packed_size);
  Writer w(out);
  w.Bytes(reinterpret_cast<const uint8_t*>(MAGIC), sizeof(MAGIC));
  w.U32(FORMAT_VERSION);
  w.Text(build_id);
  w.U64(seed);
  w.I32(date_number);
  w.U8(static_cast<uint8_t>(ad_mode));
  w.Text(profile.player_name);
  for (int v :
       {profile.exp, profile.max_hp, profile.se, profile.bgm, profile.review, profile.tutorial, profile.play_count}) {
    w.I32(v);
  }
  for (int i = 0; i < BEST_LIST_SIZE; ++i) {
    // A list of two scores, 70 and 50, is stored as 70, 50, 0; entries past the third are dropped.
    w.I32(i < static_cast<int>(profile.daily_list.size()) ? profile.daily_list[static_cast<size_t>(i)] : 0);
  }
  for (int i = 0; i < BEST_LIST_SIZE; ++i) {
    w.I32(i < static_cast<int>(profile.total_list.size()) ? profile.total_list[static_cast<size_t>(i)] : 0);
  }
  w.U32(static_cast<uint32_t>(runs.size()));
  for (const RunReport& r : runs) {
    w.I32(r.floor);
    w.I32(r.turns);
    w.I32(r.merges);
    w.I32(r.exp);
    w.I32(r.kills);
    w.U64(static_cast<uint64_t>(r.frames));
    w.U8(r.finished ? 1 : 0);
  }
  w.U64(static_cast<uint64_t>(frame_count));
  w.U32(static_cast<uint32_t>(tape.size()));
  w.U32(Crc(tape.data(), tape.size()));
  w.U32(static_cast<uint32_t>(packed_size));
  w.Bytes(packed.data(), packed_size);
  w.U32(static_cast<uint32_t>(answers.size()));
  w.Bytes(answers.data(), answers.size());
  // Covers everything from MAGIC through the answers. The sum is taken before its own four bytes
  // are appended, and Decode stops at the same point.
  w.U32(Crc(out.data(), out.size()));
  if (!signature.empty()) {
    // The stored block is 52 bytes with its 4-byte mark, so 48 are expected here. On this failure
    // `out` already holds the unsigned file, so use it only after true.
    if (signature.size() != SIGNATURE_BYTES - sizeof(SIGNATURE_MAGIC)) {
      error = "the replay's signature has the wrong length";
      return false;
    }
    w.Bytes(reinterpret_cast<const uint8_t*>(SIGNATURE_MAGIC), sizeof(SIGNATURE_MAGIC));
    w.Bytes(signature.data(), signature.size());
  }
  return true;
}

bool ReplayFile::Decode(const std::vector<uint8_t>& bytes, std::string& error, bool reports_only)
{
  auto fail = [&](const std::string& message) {
    error = message;
    return false;
  };
  if (bytes.size() < sizeof(MAGIC) || std::memcmp(bytes.data(), MAGIC, sizeof(MAGIC)) != 0) {
    return fail("this is not a replay file of ソラノタマ");
  }
  if (bytes.size() > MAX_FILE_BYTES) {
    return fail("the replay file is larger than any replay (" + std::to_string(bytes.size()) + " bytes)");
  }
  Reader r(bytes);
  r.Skip(sizeof(MAGIC));
  const uint32_t format = r.U32();
  // Asked before the version is judged, since a cut file would read as version 0 and be reported
  // as an unknown format.
  if (!r.Ok()) {
    return fail(CUT_SHORT);
  }
  if (format < OLDEST_FORMAT_VERSION || format > FORMAT_VERSION) {
    return fail("the replay file has format version " + std::to_string(format) + "; this build reads versions " +
                std::to_string(OLDEST_FORMAT_VERSION) + " to " + std::to_string(FORMAT_VERSION));
  }
  ReplayFile f;
  if (!r.Text(f.build_id)) {
    return fail("the replay file is damaged (its build name is too long)");
  }
  f.seed = r.U64();
  f.date_number = r.I32();
  f.ad_mode = r.U8();
  // Relies on TYPE_SLOW being the highest ad mode; a mode added after it would be refused here.
  if (r.Ok() && f.ad_mode > static_cast<int>(eAdMode::TYPE_SLOW)) {
    return fail("the replay file names an ad mode (" + std::to_string(f.ad_mode) + ") this build does not know");
  }
  if (!r.Text(f.profile.player_name)) {
    return fail("the replay file is damaged (its player name is too long)");
  }
  for (int* v : {&f.profile.exp, &f.profile.max_hp, &f.profile.se, &f.profile.bgm, &f.profile.review,
                 &f.profile.tutorial, &f.profile.play_count}) {
    *v = r.I32();
  }
  for (int& v : f.profile.daily_list) {
    v = r.I32();
  }
  for (int& v : f.profile.total_list) {
    v = r.I32();
  }
  const uint32_t run_count = r.U32();
  if (!r.Ok()) {
    return fail(CUT_SHORT);
  }
  if (run_count > MAX_RUNS) {
    return fail("the replay file says it holds " + std::to_string(run_count) + " runs, more than any session");
  }
  // Dividing bounds the count by the bytes present before resize allocates: with 58 bytes left,
  // two runs of 29 fit and a claim of three is refused.
  if (run_count > r.Left() / RUN_BYTES) {
    return fail(CUT_SHORT);
  }
  f.runs.resize(run_count);
  for (RunReport& run : f.runs) {
    run.floor = r.I32();
    run.turns = r.I32();
    run.merges = r.I32();
    run.exp = r.I32();
    run.kills = r.I32();
    run.frames = static_cast<int64_t>(r.U64());
    run.finished = r.U8() != 0;
  }
  const uint64_t frames = r.U64();
  const uint32_t tape_size = r.U32();
  const uint32_t tape_crc = r.U32();
  const uint32_t packed_size = r.U32();
  if (!r.Ok()) {
    return fail(CUT_SHORT);
  }
  // Compared while unsigned, so a huge count can't turn negative in the cast below and slip under
  // the limit.
  if (frames > static_cast<uint64_t>(MAX_FRAMES)) {
    return fail("the replay file says it holds " + std::to_string(frames) + " frames, more than a day of play (" +
                std::to_string(MAX_FRAMES) + ")");
  }
  if (tape_size > MAX_TAPE_BYTES) {
    return fail("the replay file says its input takes " + std::to_string(tape_size) + " bytes, more than any replay");
  }
  // zlib packs at most about 1032 bytes into one, so a larger claim is damage, refused before
  // anything is allocated for it.
  if (tape_size > static_cast<uint64_t>(packed_size) * 1040u + 64u) {
    // For example, 100 packed bytes allow at most 104,064 unpacked ones. The product is taken in
    // 64 bits because a packed size above about 4.1 million would wrap 32.
    return fail("the replay file's input is damaged (it claims more than its packed size can hold)");
  }
  f.frame_count = static_cast<int64_t>(frames);
  // The extra 4 bytes are the answer count that follows the packed tape.
  if (r.Left() < static_cast<size_t>(packed_size) + 4) {
    return fail(CUT_SHORT);
  }
  // Points into `bytes`, and is unpacked only after the file's checksum has matched.
  const uint8_t* packed = r.Here();
  r.Skip(packed_size);
  const uint32_t answer_count = r.U32();
  if (!r.Ok()) {
    return fail(CUT_SHORT);
  }
  if (answer_count > MAX_ANSWERS) {
    return fail("the replay file says it holds " + std::to_string(answer_count) +
                " network answers, more than any session asks");
  }
  // The extra 4 bytes are the file checksum, so reading it below can't fall short.
  if (r.Left() < static_cast<size_t>(answer_count) + 4) {
    return fail(CUT_SHORT);
  }
  f.answers.assign(r.Here(), r.Here() + answer_count);
  r.Skip(answer_count);
  // The checksum's own offset, which equals the number of bytes it covers.
  const size_t checked = r.At();
  const uint32_t file_crc = r.U32();
  // The block is only lifted out, not verified. It must fill the rest of the file exactly; in a
  // version 1 file the same bytes count as stray.
  if (format >= 2 && r.Left() == SIGNATURE_BYTES &&
      std::memcmp(r.Here(), SIGNATURE_MAGIC, sizeof(SIGNATURE_MAGIC)) == 0) {
    f.signature.assign(r.Here() + sizeof(SIGNATURE_MAGIC), r.Here() + SIGNATURE_BYTES);
    r.Skip(SIGNATURE_BYTES);
  }
  if (r.Left() != 0) {
    return fail("the replay file has " + std::to_string(r.Left()) + " stray bytes after its end");
  }
  if (Crc(bytes.data(), checked) != file_crc) {
    return fail("the replay file is damaged (its checksum does not match)");
  }
  // Leaves `tape` empty and skips the checks below too: the answers' values, and the runs' lengths
  // against frame_count.
  if (reports_only) {
    *this = std::move(f);
    return true;
  }
  for (uint8_t answer : f.answers) {
    if (answer > 1) {
      return fail("the replay file is damaged (a network answer is neither yes nor no)");
    }
  }
  f.tape.resize(tape_size);
  // Passed in as the room available and returned as the bytes produced, so both a longer and a
  // shorter stream are caught.
  uLongf unpacked = tape_size;
  const int z = uncompress(f.tape.data(), &unpacked, packed, packed_size);
  if (z != Z_OK || unpacked != tape_size || Crc(f.tape.data(), f.tape.size()) != tape_crc) {
    return fail("the replay file's input is damaged (it does not unpack to what the file says)");
  }
  std::string tape_error;
  const int64_t taped_frames = InputTape::Check(f.tape, tape_error);
  if (taped_frames < 0) {
    return fail("the replay file's input is damaged: " + tape_error);
  }
  if (taped_frames != f.frame_count) {
    return fail("the replay file says it holds " + std::to_string(f.frame_count) + " frames but its input has " +
                std::to_string(taped_frames));
  }
  // Runs of 60 and 50 frames each fit a 100-frame replay, but their sum of 110 doesn't. With at
  // most 100,000 runs of at most MAX_FRAMES each, the sum stays far inside 64 bits.
  int64_t run_frames = 0;
  for (const RunReport& run : f.runs) {
    if (run.frames < 0 || run.frames > f.frame_count) {
      return fail("the replay file is damaged (a run is longer than the whole replay)");
    }
    run_frames += run.frames;
  }
  if (run_frames > f.frame_count) {
    return fail("the replay file is damaged (its runs are longer than the whole replay)");
  }
  *this = std::move(f);
  return true;
}

bool ReplayFile::CheckBuild(std::string& error) const
{
  const std::string here = InputTape::GetBuildId();
  if (build_id == here) {
    return true;
  }
  error = "the replay was recorded by " + (build_id.empty() ? std::string("an unnamed build") : build_id) +
          ", but this is " + here + "; another build may play the same input differently, so it is not played";
  return false;
}

bool ReplayFile::Save(const std::string& path, std::string& error) const
{
  std::vector<uint8_t> bytes;
  if (!Encode(bytes, error)) {
    return false;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) {
    // An error here isn't reported on its own; if the directory is missing, opening the file fails
    // and the stream test below catches it.
    fs::create_directories(target.parent_path(), ec);
  }
  // Sits beside the target, so the rename stays within one directory and an existing replay is
  // replaced only by a complete one.
  const std::string temporary = path + ".part";
  {
    // The enclosing block closes the stream before the rename, which Windows can refuse for an
    // open file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out so that a full disk shows in the stream's state before it is
    // tested. A failed open shows there too.
    out.flush();
    if (!out) {
      error = "cannot write the replay " + path;
      out.close();
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    // The message is built before the removal, which overwrites `ec`.
    error = "cannot write the replay " + path + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

bool ReplayFile::Load(const std::string& path, std::string& error, bool reports_only)
{
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) {
    error = "cannot read the replay " + path + ": " + ec.message();
    return false;
  }
  // Decode has the same limit, but checking the size on disk first avoids allocating for an
  // oversized file.
  if (size > MAX_FILE_BYTES) {
    error = path + ": the file is larger than any replay (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // An empty file passes on to Decode, which refuses it for lacking the magic bytes.
  if (!in && !bytes.empty()) {
    error = "cannot read the replay " + path;
    return false;
  }
  if (!Decode(bytes, error, reports_only)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
