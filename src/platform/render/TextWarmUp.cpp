#include "platform/render/TextWarmUp.h"

#include "platform/render/TextRasterizer.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {
constexpr size_t QUEUE_ROOM = 2048; // the game queues about 1,200 glyphs at 540 × 960

// One character of one font size, its UTF-8 bytes kept in place.
struct QueuedGlyph
{
  char bytes[4] = {};
  uint8_t length = 0;
  uint8_t font = 0; // 0 bold, 1 regular
  int16_t pixel_size = 0;
};

struct WarmUpState
{
  std::vector<QueuedGlyph> queue;
  size_t next = 0;
  std::unordered_set<uint64_t> queued; // font, size and bytes of every glyph in the queue
  int64_t glyphs_after_step = -1;      // the atlas's glyph count as the last Step ended
  int quiet_frames = 0;                // frames in a row whose labels drew no new glyph
};

WarmUpState& W()
{
  static WarmUpState state;
  return state;
}

// A character's byte count from its lead byte (a stray continuation byte stands alone).
size_t CharacterLength(unsigned char lead)
{
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Sixteenths of a budget unit: a glyph of BASE_PIXELS or less is one unit, a larger one its area
// over that square's; finding a glyph already drawn costs a sixteenth.
int GlyphCost(int pixel_size)
{
  constexpr int base = TextWarmUp::BASE_PIXELS;
  return 16 + 16 * pixel_size * pixel_size / (base * base);
}
} // namespace

void TextWarmUp::Add(std::string_view font, int pixel_size, std::string_view text)
{
  WarmUpState& w = W();
  if (w.queue.capacity() == 0) {
    // What the game queues on the title, so that queueing it grows nothing on the way.
    w.queue.reserve(QUEUE_ROOM);
    w.queued.reserve(QUEUE_ROOM);
  }
  const uint8_t font_index = font == "regular" ? 1 : 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = std::min(CharacterLength(static_cast<unsigned char>(text[i])), text.size() - i);
    QueuedGlyph glyph;
    glyph.length = static_cast<uint8_t>(length);
    glyph.font = font_index;
    glyph.pixel_size = static_cast<int16_t>(pixel_size);
    uint64_t key = (static_cast<uint64_t>(font_index) << 48) | (static_cast<uint64_t>(pixel_size & 0xFFFF) << 32);
    for (size_t k = 0; k < length; ++k) {
      glyph.bytes[k] = text[i + k];
      key |= static_cast<uint64_t>(static_cast<unsigned char>(text[i + k])) << (8 * k);
    }
    i += length;
    const unsigned char lead = static_cast<unsigned char>(glyph.bytes[0]);
    if (lead <= 0x20 || lead == 0x7F) {
      continue; // spaces, line breaks and controls draw nothing
    }
    if (w.queued.insert(key).second) {
      w.queue.push_back(glyph);
    }
  }
}

int TextWarmUp::Step(int budget)
{
  WarmUpState& w = W();
  const int64_t glyphs = TextRasterizer::GetGlyphRenderCount();
  // Labels that drew glyphs lately often go on (a text popping in steps through its sizes, a
  // window opening): the frames after them are left to them.
  w.quiet_frames = w.glyphs_after_step >= 0 && glyphs == w.glyphs_after_step ? w.quiet_frames + 1 : 0;
  w.glyphs_after_step = glyphs;
  if (w.quiet_frames < QUIET_FRAMES || TextRasterizer::TopUpAtlas()) {
    return 0;
  }
  int drawn = 0;
  int spent = 0;
  const int limit = budget * 16;
  while (w.next < w.queue.size()) {
    const QueuedGlyph& glyph = w.queue[w.next];
    const int cost = GlyphCost(glyph.pixel_size);
    if (spent > 0 && spent + cost > limit) {
      break;
    }
    if (!TextRasterizer::HasAtlasRoomAhead(glyph.pixel_size, ROWS_KEPT)) {
      // The atlas would have to grow past its pages ahead in play, or start again: what is left
      // is drawn as labels meet it, as it would have been.
      w.next = w.queue.size();
      break;
    }
    const int n = TextRasterizer::DrawGlyphs(glyph.font == 1 ? "regular" : "bold", glyph.pixel_size,
                                             std::string_view(glyph.bytes, glyph.length));
    ++w.next;
    drawn += n;
    spent += n > 0 ? n * cost : 1;
  }
  if (w.next == w.queue.size()) {
    // A text queued again later finds its glyphs drawn, at a sixteenth each.
    w.queue.clear();
    w.queued.clear();
    w.next = 0;
  }
  w.glyphs_after_step = TextRasterizer::GetGlyphRenderCount();
  return drawn;
}

size_t TextWarmUp::GetQueuedCount()
{
  return W().queue.size() - W().next;
}

void TextWarmUp::Clear()
{
  WarmUpState& w = W();
  w.queue.clear();
  w.queued.clear();
  w.next = 0;
  w.glyphs_after_step = -1;
  w.quiet_frames = 0;
}
