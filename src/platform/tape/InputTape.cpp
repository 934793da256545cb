/*
 * Turns each frame's length, screen size and input into a compact byte stream, and turns such a
 * stream back into the same frames. BeginFrame opens a frame with its length and any size change;
 * StepInput then writes or feeds the items and closes it. Frame lengths and whole-pixel positions
 * are stored as differences from the last ones, so writer and player start from the same zeros and
 * the stream can only be read from its start. Reader does the bounds checking for playback, Check
 * and GetFirstScreenSize, and its first error ends the reading of items.
 */
#include "platform/tape/InputTape.h"

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#ifndef SORANO_VERSION
// Used when the build defines no version; GetBuildId puts it into the id that a tape is matched
// by.
#define SORANO_VERSION "0.0.0"
#endif

namespace {
// Item tags inside a frame. New tags go at the end; a tag a player does not know is damage.
enum class eItem : uint8_t
{
  // Zero bytes also occur inside values (focus lost, a pixel step of 0), so the end of a frame
  // can't be searched for: every item before it has to be decoded.
  TYPE_END = 0,
  TYPE_SIZE = 1,        // varint width, varint height
  TYPE_DOWN = 2,        // float x, float y (screen pixels)
  TYPE_MOVE = 3,        // float x, float y
  TYPE_UP = 4,          // float x, float y
  TYPE_SCROLL = 5,      // float x, float y, float amount
  TYPE_KEY = 6,         // varint eKey
  TYPE_TEXT = 7,        // varint length, UTF-8 bytes
  TYPE_COMPOSITION = 8, // varint length, UTF-8 bytes (the whole composition, replacing the last)
  TYPE_FOCUS = 9,       // byte 1 gained, 0 lost
  // A press, move or release on a whole pixel (as a mouse gives them): zigzag varints of the step
  // from the last whole-pixel position (0, 0 at the start of the tape).
  TYPE_DOWN_PIXEL = 10,
  TYPE_MOVE_PIXEL = 11,
  TYPE_UP_PIXEL = 12,
};

// The pixel item of a pointer item, and back.
uint8_t PixelItem(uint8_t item)
{
  // Relies on the pixel tags standing in the same order as the plain ones: 2, 3, 4 become 10, 11,
  // 12. A scroll (5) would give 13, which is no tag, so callers must keep scrolls out.
  return static_cast<uint8_t>(item +
                              (static_cast<uint8_t>(eItem::TYPE_DOWN_PIXEL) - static_cast<uint8_t>(eItem::TYPE_DOWN)));
}

// Whether a coordinate is a whole pixel that the pixel items carry exactly.
bool IsWholePixel(float v)
{
  // NaN and infinities fail the range test. The bounds are those that Reader::Pixel accepts, and a
  // float holds every integer between them exactly.
  return v >= -65536.0f && v <= 65536.0f && std::floor(v) == v;
}

// The highest eKey a tape may carry.
constexpr uint64_t KEY_LIMIT = static_cast<uint64_t>(eKey::TYPE_BACK_TAB);
// Screen coordinates beyond this are not a pointer on any screen.
constexpr float COORDINATE_LIMIT = 1.0e6f;

// Folds the sign into the lowest bit so that small steps either way give short varints: 0, -1, 1,
// -2 become 0, 1, 2, 3.
uint64_t ZigZag(int64_t v)
{
  return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}

// The inverse of ZigZag: 3 gives 1 ^ -1 = -2, and 2 gives 1 ^ 0 = 1.
int64_t UnZigZag(uint64_t v)
{
  return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

float ToSeconds(int64_t bits)
{
  const uint32_t b = static_cast<uint32_t>(bits);
  float seconds = 0.0f;
  std::memcpy(&seconds, &b, sizeof(seconds));
  return seconds;
}

// The 32 bits are widened without a sign, so the result is 0 to 0xFFFFFFFF and the difference of
// two of them can't overflow.
int64_t ToBits(float seconds)
{
  uint32_t b = 0;
  std::memcpy(&b, &seconds, sizeof(b));
  return static_cast<int64_t>(b);
}

// Reads a stream with bounds checks; the first failure sticks and every later read gives 0.
struct Reader
{
  // `at` and `error` belong to the caller. BeginFrame and ReadItems each build a Reader on m_read
  // and m_error, so the position and a failure carry over from one to the next.
  const std::vector<uint8_t>& bytes;
  size_t& at;
  std::string& error;

  bool Fail(const char* what)
  {
    if (error.empty()) {
      error = what;
    }
    return false;
  }
  bool Byte(uint8_t& out)
  {
    // After an earlier failure the call to Fail keeps the first message, so this one is reported
    // only when the bytes really run out.
    if (!error.empty() || at >= bytes.size()) {
      out = 0;
      return Fail("the input stream ends inside a frame");
    }
    out = bytes[at++];
    return true;
  }
  bool Varint(uint64_t& out)
  {
    out = 0;
    // Seven bits per byte, lowest group first, until a byte without the top bit: 0xAC 0x02 gives
    // 0x2C + (2 << 7) = 300. A tenth byte that still has its top bit set is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!Byte(b)) {
        return false;
      }
      out |= static_cast<uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) {
        return true;
      }
    }
    return Fail("a number in the input stream is too long");
  }
  bool Float(float& out)
  {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = 0;
      if (!Byte(b)) {
        out = 0.0f;
        return false;
      }
      bits |= static_cast<uint32_t>(b) << (8 * i);
    }
    std::memcpy(&out, &bits, sizeof(out));
    // The scroll amount is read here too, so the same limit holds for it.
    if (!std::isfinite(out) || std::fabs(out) > COORDINATE_LIMIT) {
      out = 0.0f;
      return Fail("a pointer position in the input stream is not on any screen");
    }
    return true;
  }
  bool Text(std::string& out)
  {
    uint64_t length = 0;
    if (!Varint(length)) {
      return false;
    }
    // `at` never passes the end, so the subtraction can't wrap; adding a huge length to `at`
    // could. The length is checked before anything is copied.
    if (length > InputTape::MAX_TEXT_BYTES || length > bytes.size() - at) {
      return Fail("a text in the input stream is too long");
    }
    out.assign(reinterpret_cast<const char*>(bytes.data() + at), static_cast<size_t>(length));
    at += static_cast<size_t>(length);
    return true;
  }
  /// The frame length, kept as the bits of its float after the previous frame's bits.
  bool Delta(int64_t previous_bits, int64_t& out_bits)
  {
    uint64_t z = 0;
    if (!Varint(z)) {
      return false;
    }
    out_bits = previous_bits + UnZigZag(z);
    if (out_bits < 0 || out_bits > 0xFFFFFFFFll) {
      return Fail("a frame length in the input stream is not a number");
    }
    const float seconds = ToSeconds(out_bits);
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!(seconds >= 0.0f && seconds <= InputTape::MAX_FRAME_SECONDS)) {
      return Fail("a frame in the input stream is longer than a second or negative");
    }
    return true;
  }
  /// A pointer position on a whole pixel, as a step from `last` (which moves with it).
  bool Pixel(int64_t& last_x, int64_t& last_y, Vec2& out)
  {
    uint64_t dx = 0;
    uint64_t dy = 0;
    if (!Varint(dx) || !Varint(dy)) {
      return false;
    }
    const int64_t x = last_x + UnZigZag(dx);
    const int64_t y = last_y + UnZigZag(dy);
    if (x < -65536 || x > 65536 || y < -65536 || y > 65536) {
      return Fail("a pointer position in the input stream is not on any screen");
    }
    // Moved only once both coordinates have passed, so a refused step leaves the last position
    // whole.
    last_x = x;
    last_y = y;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  }
  bool Size(int& width, int& height)
  {
    uint64_t w = 0;
    uint64_t h = 0;
    if (!Varint(w) || !Varint(h)) {
      return false;
    }
    // Compared as 64-bit values, before the casts to int could cut a huge number down to a
    // plausible one.
    if (w < 1 || h < 1 || w > InputTape::MAX_SCREEN_SIDE || h > InputTape::MAX_SCREEN_SIDE) {
      return Fail("a screen size in the input stream is out of range");
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
  }
};
} // namespace

std::string InputTape::GetBuildId()
{
  return std::string("sorano ") + SORANO_VERSION + ", box2d " + PhysicsWorld::GetSimulationVersion();
}

// Everything that differences or changes are measured against goes back to its starting value
// here. A leftover m_previous_bits or pixel position would shift every value decoded after it.
void InputTape::Rewind(eMode mode)
{
  m_mode = mode;
  m_read = 0;
  m_frames = 0;
  m_frame_total = 0;
  m_previous_bits = 0;
  m_frame_open = false;
  m_width = 0;
  m_height = 0;
  m_composition.clear();
  m_pixel_x = 0;
  m_pixel_y = 0;
  m_error.clear();
  m_answer_read = 0;
}

void InputTape::StartRecording(size_t reserve_bytes)
{
  Rewind(eMode::TYPE_RECORD);
  m_stream.clear();
  m_stream.reserve(reserve_bytes);
  m_answers.clear();
}

void InputTape::StartPlayback(std::vector<uint8_t> stream, int64_t frame_count, std::vector<uint8_t> answers)
{
  Rewind(eMode::TYPE_PLAY);
  m_stream = std::move(stream);
  // Playback ends by this count, not by the read position: IsFinished compares it with the frames
  // begun.
  m_frame_total = frame_count;
  m_answers = std::move(answers);
}

bool InputTape::AnswerReachability(bool live)
{
  if (m_mode == eMode::TYPE_RECORD) {
    m_answers.push_back(live ? 1 : 0);
    return live;
  }
  if (m_mode == eMode::TYPE_PLAY) {
    // Once the answers run out the index stays put and each further question gets false.
    return m_answer_read < m_answers.size() && m_answers[m_answer_read++] != 0;
  }
  return live;
}

void InputTape::Stop()
{
  // A frame begun without an input step has no end tag yet; closing it leaves whole frames in the
  // stream, which GetStream still returns after the stop.
  if (m_mode == eMode::TYPE_RECORD && m_frame_open) {
    EndFrame();
  }
  m_mode = eMode::TYPE_OFF;
}

void InputTape::PutVarint(uint64_t value)
{
  // Low seven bits first, the top bit meaning that more follow: 300 is written as 0xAC, 0x02.
  while (value >= 0x80) {
    m_stream.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  m_stream.push_back(static_cast<uint8_t>(value));
}

void InputTape::PutFloat(float value)
{
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  // Shifting the bits out lowest byte first gives the same stream whatever the byte order of the
  // machine.
  for (int i = 0; i < 4; ++i) {
    m_stream.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
}

void InputTape::PutText(const std::string& text)
{
  // Cut to the length that Reader::Text accepts, and before the length is written, so that the two
  // agree.
  const size_t length = std::min<size_t>(text.size(), MAX_TEXT_BYTES);
  PutVarint(length);
  m_stream.insert(m_stream.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

void InputTape::EndFrame()
{
  m_stream.push_back(static_cast<uint8_t>(eItem::TYPE_END));
  m_frame_open = false;
}

float InputTape::BeginFrame(float real_seconds, int& width, int& height)
{
  if (m_mode == eMode::TYPE_RECORD) {
    if (m_frame_open) {
      EndFrame(); // a frame without an input step still ends where the next begins
    }
    // The finite test comes first because std::clamp would let NaN through, and the player refuses
    // that.
    const float seconds = std::isfinite(real_seconds) ? std::clamp(real_seconds, 0.0f, MAX_FRAME_SECONDS) : 0.0f;
    const int64_t bits = ToBits(seconds);
    // A frame as long as the one before costs a single 0 byte.
    PutVarint(ZigZag(bits - m_previous_bits));
    m_previous_bits = bits;
    // m_width and m_height are 0 after Rewind, so the first real size counts as a change and is
    // written, as Check demands. The sides are raised to at least 1 in the stream, but the raw
    // ones are remembered, so a window that stays at 0 is not written again each frame.
    if (width != m_width || height != m_height) {
      m_stream.push_back(static_cast<uint8_t>(eItem::TYPE_SIZE));
      PutVarint(static_cast<uint64_t>(std::max(width, 1)));
      PutVarint(static_cast<uint64_t>(std::max(height, 1)));
      m_width = width;
      m_height = height;
    }
    m_frame_open = true;
    m_frames += 1;
    return seconds;
  }
  // Past the last taped frame the live length is returned and the live size is left alone.
  if (m_mode != eMode::TYPE_PLAY || IsFinished()) {
    return real_seconds;
  }
  if (m_frame_open) {
    // The next length starts right after the end tag. Even skipped items update the size,
    // composition and pixel position that later frames build on.
    ReadItems(nullptr); // the last frame had no input step: skip the rest of its items
  }
  Reader in{m_stream, m_read, m_error};
  int64_t bits = 0;
  in.Delta(m_previous_bits, bits);
  m_previous_bits = bits;
  // A size that ReadItems met among the last frame's items takes effect here.
  if (m_width > 0) {
    width = m_width;
    height = m_height;
  }
  m_frame_open = true;
  m_frames += 1;
  // The sizes a frame starts with count for the frame itself.
  while (m_error.empty() && m_read < m_stream.size() && m_stream[m_read] == static_cast<uint8_t>(eItem::TYPE_SIZE)) {
    // The loop only peeks at the tag, so the first item that is not a size stays in place for
    // ReadItems.
    m_read += 1;
    if (in.Size(m_width, m_height)) {
      width = m_width;
      height = m_height;
    }
  }
  return ToSeconds(bits);
}

// Items are grouped by kind: pointer events in their queued order, then keys, text, composition
// and focus. Each kind returns to its own queue in playback, so the order within a queue is kept.
void InputTape::StepInput(Input& input)
{
  if (m_mode == eMode::TYPE_RECORD) {
    if (!m_frame_open) {
      return; // input stepped outside a frame (tests driving the scene directly)
    }
    for (const Input::PointerEvent& e : input.m_queue) {
      eItem item = eItem::TYPE_SCROLL;
      switch (e.type) {
      case Input::eEventType::TYPE_DOWN: item = eItem::TYPE_DOWN; break;
      case Input::eEventType::TYPE_MOVE: item = eItem::TYPE_MOVE; break;
      case Input::eEventType::TYPE_UP: item = eItem::TYPE_UP; break;
      case Input::eEventType::TYPE_SCROLL: item = eItem::TYPE_SCROLL; break;
      }
      // Whole pixels are stored as steps: from (100, 50) to (103, 49) the varints are 6 and 1,
      // three bytes with the tag against nine for floats. A float item leaves m_pixel_x and
      // m_pixel_y alone, here and in ReadItems, so both sides step from the same position.
      if (item != eItem::TYPE_SCROLL && IsWholePixel(e.screen.x) && IsWholePixel(e.screen.y)) {
        const auto x = static_cast<int64_t>(e.screen.x);
        const auto y = static_cast<int64_t>(e.screen.y);
        m_stream.push_back(PixelItem(static_cast<uint8_t>(item)));
        PutVarint(ZigZag(x - m_pixel_x));
        PutVarint(ZigZag(y - m_pixel_y));
        m_pixel_x = x;
        m_pixel_y = y;
        continue;
      }
      m_stream.push_back(static_cast<uint8_t>(item));
      PutFloat(e.screen.x);
      PutFloat(e.screen.y);
      if (item == eItem::TYPE_SCROLL) {
        PutFloat(e.amount);
      }
    }
    for (eKey key : input.m_keys_queue) {
      m_stream.push_back(static_cast<uint8_t>(eItem::TYPE_KEY));
      PutVarint(static_cast<uint64_t>(key));
    }
    if (!input.m_text_queue.empty()) {
      m_stream.push_back(static_cast<uint8_t>(eItem::TYPE_TEXT));
      PutText(input.m_text_queue);
    }
    // The composition is a lasting state, not a queue of events, so it is written only when it
    // differs from the last one taped.
    if (input.m_composition != m_composition) {
      m_stream.push_back(static_cast<uint8_t>(eItem::TYPE_COMPOSITION));
      PutText(input.m_composition);
      m_composition = input.m_composition.substr(0, MAX_TEXT_BYTES);
    }
    for (bool focused : input.m_window_focus_queue) {
      m_stream.push_back(static_cast<uint8_t>(eItem::TYPE_FOCUS));
      m_stream.push_back(focused ? 1 : 0);
    }
    EndFrame();
    return;
  }
  if (m_mode != eMode::TYPE_PLAY) {
    return;
  }
  // Whatever the platform queued is not part of the run being played.
  input.m_queue.clear();
  input.m_keys_queue.clear();
  input.m_text_queue.clear();
  input.m_window_focus_queue.clear();
  // No frame is open once the tape has finished; the queues then stay empty, and live input is
  // still kept out until Stop.
  if (m_frame_open) {
    ReadItems(&input);
  }
  // Set on every step, changed or not, so that it replaces whatever the platform is composing.
  input.m_composition = m_composition;
}

void InputTape::ReadItems(Input* input)
{
  // Cleared before reading, so a frame that breaks off on an error is not read a second time.
  m_frame_open = false;
  Reader in{m_stream, m_read, m_error};
  std::string text;
  while (m_error.empty()) {
    uint8_t tag = 0;
    if (!in.Byte(tag) || tag == static_cast<uint8_t>(eItem::TYPE_END)) {
      break;
    }
    Input::PointerEvent e{Input::eEventType::TYPE_MOVE, {0.0f, 0.0f}, 0.0f};
    // Stays true for items that become a pointer event, which is queued after the switch; the
    // other cases clear it and store their value themselves.
    bool pointer = true;
    uint64_t key = 0;
    uint8_t flag = 0;
    switch (static_cast<eItem>(tag)) {
    case eItem::TYPE_SIZE:
      in.Size(m_width, m_height);
      pointer = false;
      break; // takes effect next frame
    case eItem::TYPE_DOWN:
    case eItem::TYPE_MOVE:
    case eItem::TYPE_UP:
    case eItem::TYPE_SCROLL:
      // Results can go unchecked: after a failure the later reads fail too, and m_error is tested
      // before the event is queued.
      in.Float(e.screen.x);
      in.Float(e.screen.y);
      if (tag == static_cast<uint8_t>(eItem::TYPE_SCROLL)) {
        in.Float(e.amount);
      }
      break;
    case eItem::TYPE_DOWN_PIXEL:
    case eItem::TYPE_MOVE_PIXEL:
    // Must run even when `input` is null, since each step moves the position that the next one
    // starts from.
    case eItem::TYPE_UP_PIXEL: in.Pixel(m_pixel_x, m_pixel_y, e.screen); break;
    case eItem::TYPE_KEY:
      pointer = false;
      // Checked as a full number before the cast, so an oversized value can't be cut down to a
      // valid eKey.
      if (in.Varint(key) && key > KEY_LIMIT) {
        in.Fail("a key in the input stream is not one the game knows");
      } else if (input != nullptr) {
        input->m_keys_queue.push_back(static_cast<eKey>(key));
      }
      break;
    case eItem::TYPE_TEXT:
      pointer = false;
      if (in.Text(text) && input != nullptr) {
        input->m_text_queue += text;
      }
      break;
    case eItem::TYPE_COMPOSITION:
      pointer = false;
      // Stored even while skipping: the item comes only on a change, so a missed one would leave
      // old text in later frames.
      in.Text(m_composition);
      break;
    case eItem::TYPE_FOCUS:
      pointer = false;
      if (in.Byte(flag) && flag > 1) {
        in.Fail("a focus change in the input stream is neither gained nor lost");
      } else if (input != nullptr) {
        input->m_window_focus_queue.push_back(flag != 0);
      }
      break;
    default:
      pointer = false;
      in.Fail("the input stream holds an item the game does not know");
      break;
    }
    if (pointer && m_error.empty() && input != nullptr) {
      switch (static_cast<eItem>(tag)) {
      case eItem::TYPE_DOWN:
      case eItem::TYPE_DOWN_PIXEL: e.type = Input::eEventType::TYPE_DOWN; break;
      case eItem::TYPE_UP:
      case eItem::TYPE_UP_PIXEL: e.type = Input::eEventType::TYPE_UP; break;
      case eItem::TYPE_SCROLL: e.type = Input::eEventType::TYPE_SCROLL; break;
      default: e.type = Input::eEventType::TYPE_MOVE; break;
      }
      input->m_queue.push_back(e);
    }
  }
}

int64_t InputTape::Check(const std::vector<uint8_t>& stream, std::string& error)
{
  // The player's own reading, with nothing fed: what it accepts is exactly what plays.
  InputTape tape;
  // With the largest count IsFinished stays false, and the loop ends by the read position or an
  // error. An empty stream gives 0 frames and no error.
  tape.StartPlayback(stream, std::numeric_limits<int64_t>::max());
  while (tape.m_read < tape.m_stream.size() && tape.m_error.empty()) {
    int width = 0;
    int height = 0;
    tape.BeginFrame(0.0f, width, height);
    // Playback needs a size from its first frame on, and GetFirstScreenSize looks for it there.
    if (tape.m_frames == 1 && tape.m_width == 0 && tape.m_error.empty()) {
      tape.m_error = "the input stream never says the screen size";
    }
    tape.ReadItems(nullptr);
  }
  if (!tape.m_error.empty()) {
    // BeginFrame has already counted the frame being read, so the number starts at 1. `error` is
    // left untouched when the stream passes.
    error = tape.m_error + " (frame " + std::to_string(tape.m_frames) + ")";
    return -1;
  }
  return tape.m_frames;
}

bool InputTape::GetFirstScreenSize(const std::vector<uint8_t>& stream, int& width, int& height)
{
  size_t at = 0;
  std::string error;
  Reader in{stream, at, error};
  int64_t bits = 0;
  uint8_t tag = 0;
  // Reads in stream order: the length has to be decoded to reach the tag behind it, and the first
  // failure stops the chain. `width` and `height` are written only if the size is valid.
  return in.Delta(0, bits) && in.Byte(tag) && tag == static_cast<uint8_t>(eItem::TYPE_SIZE) && in.Size(width, height);
}
