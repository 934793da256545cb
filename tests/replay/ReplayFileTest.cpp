// Replay files: a damaged, foreign or oversized file is refused with a message that says what is
// wrong (never a crash, a hang or a huge allocation), and so is a file from another build.

#include "ReplaySession.h"

#include "app/CommandLine.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>

using namespace test_util;

namespace {
// A short real session: the title, a tap that starts play, one drop.
const ReplayFile& SmallFile()
{
  // With zero runs asked for, the bot's run count is enough from the first frame, so recording
  // stops after the 140 extra frames. The static local records once, on first use, and later
  // callers share that file; a test that wants to alter it has to copy it.
  static const ReplayFile file = [] {
    RecordedSession s = RecordBotSession("replay_small", 3, 0, 140, [](int64_t) { return FRAME; });
    return s.file;
  }();
  return file;
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros can't be used in a function that
// returns a value. A failed encode is reported and the test goes on with whatever bytes there are.
std::vector<uint8_t> Bytes(const ReplayFile& file)
{
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(file.Encode(bytes, error)) << error;
  return bytes;
}

// `bytes` with the u32 at `at` replaced and the file's checksum made to fit again.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, uint32_t value)
{
  // Low byte first: 200u << 20 is 0x0C800000 and goes in as 00 00 80 0C.
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  }
  // The checksum is the last four bytes and covers everything before them. Without refitting it, a
  // patched file would be refused for its checksum and the check under test would not be reached.
  const size_t end = bytes.size() - 4;
  const uint32_t crc = static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(end)));
  for (int i = 0; i < 4; ++i) {
    bytes[end + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  }
  return bytes;
}

// Where the unpacked tape size sits in an encoded file: after the fixed header, the two texts
// and the runs (see docs/replay-format.md).
size_t TapeSizeOffset(const ReplayFile& f)
{
  // The fixed parts add up to 97 bytes, so a file with one run has the size at 126 plus the
  // lengths of the two texts. This sum must follow the encoder's layout: if a field is added
  // there, Patched would overwrite something else.
  return 8 + 4 + 4 + f.build_id.size() + 8 + 4 + 1 + 4 + f.profile.player_name.size() + 7 * 4 + 6 * 4 + 4 +
         f.runs.size() * 29 + 8;
}

// The checksum of the small file's input as zlib computes it.
uint32_t TapeCrc()
{
  const std::vector<uint8_t>& tape = SmallFile().tape;
  return static_cast<uint32_t>(crc32(0L, tape.data(), static_cast<uInt>(tape.size())));
}

std::vector<uint8_t> Changed(const std::function<void(ReplayFile&)>& change)
{
  // Changes a copy, then encodes it again, so the checksum fits and Decode gets as far as the
  // changed value. This relies on Encode writing values that Decode refuses.
  ReplayFile file = SmallFile();
  change(file);
  return Bytes(file);
}
} // namespace

TEST(ReplayFile, DamagedFilesAreRefusedEachWithItsMessage)
{
  const std::vector<uint8_t> good = Bytes(SmallFile());
  ASSERT_GT(SmallFile().frame_count, 100);
  std::string error;
  ReplayFile decoded;
  ASSERT_TRUE(decoded.Decode(good, error)) << error;
  EXPECT_TRUE(decoded.CheckBuild(error)) << error;

  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
  auto flipped = [&](size_t at) {
    std::vector<uint8_t> b = good;
    b[at] ^= 0x10;
    return b;
  };
  std::vector<uint8_t> noise(4096);
  uint32_t x = 12345;
  for (uint8_t& b : noise) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  std::vector<uint8_t> noise_behind_magic = noise;
  std::copy(good.begin(), good.begin() + 8, noise_behind_magic.begin());
  std::vector<uint8_t> other_format = good;
  other_format[8] = 7;
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);

  struct Case
  {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, "not a replay file"},
      {"random bytes", noise, "not a replay file"},
      {"random bytes behind the magic", noise_behind_magic, "format version"},
      {"only the magic", cut(8), "cut short"},
      {"cut in the header", cut(40), "cut short"},
      {"cut in the input", cut(good.size() / 2 + 30), "cut short"},
      {"last byte missing", cut(good.size() - 1), "cut short"},
      {"another format", other_format, "format version 7; this build reads versions 1 to 2"},
      {"a flipped bit in the input", flipped(good.size() - 10), "checksum does not match"},
      {"a byte too many", trailing, "1 stray bytes"},
      {"a tape size no packing gives", Patched(good, TapeSizeOffset(SmallFile()), 200u << 20),
       "more than its packed size can hold"},
      {"a tape that unpacks short", Patched(good, TapeSizeOffset(SmallFile()), SmallFile().tape.size() + 1),
       "does not unpack to what the file says"},
      // The tape's own checksum (after its unpacked size) names another tape than the one packed.
      {"a tape checksum that does not fit", Patched(good, TapeSizeOffset(SmallFile()) + 4, TapeCrc() ^ 1u),
       "does not unpack to what the file says"},
      {"a network answer that is neither", Changed([](ReplayFile& f) { f.answers.push_back(2); }),
       "neither yes nor no"},
      {"an unknown ad mode", Changed([](ReplayFile& f) { f.ad_mode = 9; }), "ad mode (9) this build does not know"},
      {"a huge frame count", Changed([](ReplayFile& f) { f.frame_count = 1ll << 40; }), "more than a day of play"},
      {"a frame count off by one", Changed([](ReplayFile& f) { f.frame_count += 1; }), "but its input has"},
      {"a huge run count", Changed([](ReplayFile& f) { f.runs.resize(ReplayFile::MAX_RUNS + 1); }),
       "more than any session"},
      {"a run longer than the file", Changed([](ReplayFile& f) { f.runs[0].frames = f.frame_count + 1; }),
       "longer than the whole replay"},
      {"an unknown item in the input", Changed([](ReplayFile& f) { f.tape.insert(f.tape.end() - 1, 0x7E); }),
       "item the game does not know"},
      {"an input cut inside a frame", Changed([](ReplayFile& f) { f.tape.pop_back(); }), "ends inside a frame"},
      {"a frame of a minute", Changed([](ReplayFile& f) {
         f.tape = {0x80, 0x80, 0x80, 0xA7, 0x08, 1, 4, 4, 0}; /* 60.0f */
       }),
       "longer than a second"},
      {"a pointer off every screen", Changed([](ReplayFile& f) {
         f.tape = {0, 1, 4, 4, 2, 0, 0, 0x80, 0x7F, 0, 0, 0, 0, 0};
         f.frame_count = 1;
         f.runs.clear();
       }),
       "not on any screen"},
  };
  for (const Case& c : cases) {
    ReplayFile file;
    std::string message;
    EXPECT_FALSE(file.Decode(c.bytes, message)) << c.name;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
  }
}

// A file of format 1 (before signatures) still reads; a signed one keeps its block through a
// decode and encode, and is refused when the block is cut or something follows it.
TEST(ReplayFile, OldFilesReadAndSignaturesAreKeptWhole)
{
  const std::vector<uint8_t> good = Bytes(SmallFile());
  auto with_crc = [](std::vector<uint8_t> b) {
    const uLong crc = crc32(0, b.data(), static_cast<uInt>(b.size() - 4));
    for (int i = 0; i < 4; ++i) {
      b[b.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    }
    return b;
  };
  std::vector<uint8_t> old = good;
  old[8] = 1;
  old = with_crc(old);
  std::string error;
  ReplayFile decoded;
  EXPECT_TRUE(decoded.Decode(old, error)) << error;
  EXPECT_TRUE(decoded.signature.empty());

  std::vector<uint8_t> signed_file = good;
  const char block[] = "SIGN0123456789abcdef0123456789abcdef0123456789abcdef";
  signed_file.insert(signed_file.end(), block, block + ReplayFile::SIGNATURE_BYTES);
  ASSERT_TRUE(decoded.Decode(signed_file, error)) << error;
  EXPECT_EQ(decoded.signature.size(), ReplayFile::SIGNATURE_BYTES - 4);
  std::vector<uint8_t> again;
  ASSERT_TRUE(decoded.Encode(again, error)) << error;
  EXPECT_EQ(again, signed_file);

  old.insert(old.end(), block, block + ReplayFile::SIGNATURE_BYTES);
  EXPECT_FALSE(decoded.Decode(old, error)) << "format 1 has no signature";
  std::vector<uint8_t> cut_block(signed_file.begin(), signed_file.end() - 1);
  EXPECT_FALSE(decoded.Decode(cut_block, error));
}

TEST(ReplayFile, AnotherBuildOrAMissingFileIsRefused)
{
  ReplayFile other = SmallFile();
  other.build_id = "sorano 0.0.1, box2d 2.3.0";
  std::string error;
  ReplayFile decoded;
  // Decode accepts a file from another build; refusing it is left to CheckBuild, which can then
  // name the recorded build.
  ASSERT_TRUE(decoded.Decode(Bytes(other), error)) << error;
  EXPECT_FALSE(decoded.CheckBuild(error));
  EXPECT_NE(error.find("recorded by sorano 0.0.1, box2d 2.3.0, but this is sorano"), std::string::npos) << error;

  EXPECT_FALSE(decoded.Load(MakeTempDir("replay_missing") + "/none.replay", error));
  EXPECT_NE(error.find("cannot read the replay"), std::string::npos) << error;
}

TEST(ReplayFile, ThePlayerExitsNonZeroOnARefusedFile)
{
  const std::string dir = MakeTempDir("replay_refused");
  const std::string path = dir + "/cut.replay";
  const std::vector<uint8_t> good = Bytes(SmallFile());
  // The temporary stream closes at the end of this statement, so the 100 bytes are on disk before
  // the player opens the file. The encoded file must be at least that long.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), 100);

  CommandLine options;
  options.headless = true;
  options.replay_path = path;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReplayPlayer::Main(options), ReplayPlayer::EXIT_REFUSED);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("replay refused: " + path + ": the replay file is cut short"), std::string::npos) << printed;
}

TEST(ReplayFile, RandomInputStreamsAreCheckedWithoutFault)
{
  // Past the file's checksum only the input stream's own checks stand between a crafted file and
  // the player: streams of random items must be measured or refused, never read out of bounds.
  uint32_t x = 99;
  auto next = [&x] {
    x = x * 1664525u + 1013904223u;
    return static_cast<uint8_t>(x >> 24);
  };
  int accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> stream = {0, 1, 4, 4};
    // One to 40 random bytes follow the fixed start, so a stream is 5 to 44 bytes long.
    const int length = 1 + next() % 40;
    for (int b = 0; b < length; ++b) {
      const uint8_t v = next();
      // Multiples of three are folded into 0 to 12 and other values stay: 30 becomes 4, 31 remains
      // 31.
      stream.push_back(v % 3 == 0 ? static_cast<uint8_t>(v % 13) : v); // mostly known tags
    }
    std::string error;
    // A negative result means refused. The error text must be filled in exactly then, which is why
    // it starts empty in each round.
    const int64_t frames = InputTape::Check(stream, error);
    if (frames >= 0) {
      ++accepted;
      EXPECT_TRUE(error.empty());
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  // Keeps the test from passing when Check refuses everything.
  EXPECT_GT(accepted, 0) << "some random streams are well formed";
}

TEST(ReplayFile, ANewPlayersProfileIsTheDefaultOneEverywhere)
{
  // The shipped save file, the game's values before it loads them and a replay's starting
  // profile all start a new player alike: a replay of a first session needs no profile of its own.
  Paths::SetDataDir(MakeTempDir("replay_new_profile"));
  std::unique_ptr<Engine> engine = StartGame([](Engine&) {});
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(ReplayProfile::Capture() == ReplayProfile{});
  const DataManager fresh;
  EXPECT_EQ(fresh.max_hp, DataManager::Instance->max_hp);
  EXPECT_EQ(fresh.se, DataManager::Instance->se);
  EXPECT_EQ(fresh.bgm, DataManager::Instance->bgm);
}
