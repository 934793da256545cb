#include "platform/render/TextWarmUp.h"

#include "platform/render/Resources.h"
#include "platform/render/TextRasterizer.h"

#include <algorithm>
#include <vector>

namespace {
constexpr size_t QUEUE_ROOM = 4096; // the game queues about 3,000 characters at 540 × 960

// A queued glyph is one number: its pixel size turned over (bits 33 to 48: 0xFFFF - size), its
// font (bit 32: regular) and the UTF-8 bytes of its character, the first in the lowest byte.
// Sorted as plain numbers, the largest glyphs come first and equal glyphs fall together, to be
// drawn once.
constexpr int SIZE_SHIFT = 33;
constexpr int FONT_SHIFT = 32;

int PixelSize(uint64_t key)
{
  return 0xFFFF - static_cast<int>((key >> SIZE_SHIFT) & 0xFFFF);
}

struct WarmUpState
{
  std::vector<uint64_t> queue;
  size_t next = 0;
  bool settled = true;              // the queue from `next` on is sorted, each glyph once
  int64_t glyphs_after_step = -1;   // the atlas's glyph count as the last Step ended
  int64_t textures_after_step = -1; // the textures made by then (Resources::GetTextureMadeCount)
  int quiet_frames = 0;             // frames in a row whose labels drew no new glyph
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

// Queueing is cheap (the title's first frame queues it all); what was queued is sorted and its
// repeats dropped once, before the next Step or count.
void Settle(WarmUpState& w)
{
  if (w.settled) {
    return;
  }
  w.queue.erase(w.queue.begin(), w.queue.begin() + static_cast<std::ptrdiff_t>(w.next));
  w.next = 0;
  // The largest first: the atlas's shelves pack tightest from the tallest glyphs down, and what
  // does not fit in the end is the smallest, the cheapest for a label to meet in play.
  std::sort(w.queue.begin(), w.queue.end());
  w.queue.erase(std::unique(w.queue.begin(), w.queue.end()), w.queue.end());
  w.settled = true;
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
    w.queue.reserve(QUEUE_ROOM); // what the game queues, so that queueing it grows nothing
  }
  const uint64_t glyph_font = (font == "regular" ? uint64_t{1} : uint64_t{0}) << FONT_SHIFT;
  const uint64_t glyph_size = static_cast<uint64_t>(0xFFFF - std::clamp(pixel_size, 0, 0xFFFF)) << SIZE_SHIFT;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = std::min(CharacterLength(lead), text.size() - i);
    uint64_t key = glyph_font | glyph_size;
    for (size_t k = 0; k < length; ++k) {
      key |= static_cast<uint64_t>(static_cast<unsigned char>(text[i + k])) << (8 * k);
    }
    i += length;
    if (lead > 0x20 && lead != 0x7F) { // spaces, line breaks and controls draw nothing
      w.queue.push_back(key);
      w.settled = false;
    }
  }
}

namespace {
// Draws queued glyphs worth up to `budget` units, largest first, while the atlas keeps its rows
// for play; returns how many it drew.
int DrawQueued(WarmUpState& w, int budget)
{
  int drawn = 0;
  int spent = 0;
  const int limit = budget * 16;
  while (w.next < w.queue.size()) {
    const uint64_t key = w.queue[w.next];
    const int pixel_size = PixelSize(key);
    const int cost = GlyphCost(pixel_size);
    if (spent > 0 && spent + cost > limit) {
      break;
    }
    if (!TextRasterizer::HasAtlasRoomAhead(pixel_size, TextWarmUp::ROWS_KEPT)) {
      // The atlas would have to grow past its pages ahead in play, or start again: what is left
      // is drawn as labels meet it, as it would have been.
      w.next = w.queue.size();
      break;
    }
    char bytes[4];
    size_t length = 0;
    for (; length < 4 && ((key >> (8 * length)) & 0xFF) != 0; ++length) {
      bytes[length] = static_cast<char>((key >> (8 * length)) & 0xFF);
    }
    const bool regular = ((key >> FONT_SHIFT) & 1) != 0;
    const int n = TextRasterizer::DrawGlyphs(regular ? "regular" : "bold", pixel_size, std::string_view(bytes, length));
    ++w.next;
    drawn += n;
    spent += n > 0 ? n * cost : 1;
  }
  if (w.next == w.queue.size()) {
    w.queue.clear(); // a text queued again later finds its glyphs drawn, at a sixteenth each
    w.next = 0;
  }
  return drawn;
}
} // namespace

int TextWarmUp::Step(int budget)
{
  WarmUpState& w = W();
  // Labels that drew glyphs lately often go on (a text popping in steps through its sizes, a
  // window opening): the frames after them are left to them. So are the frames after any that
  // made a texture (the monsters' hit flashes made ahead, a banner design, a picture).
  const bool quiet = w.glyphs_after_step >= 0 && TextRasterizer::GetGlyphRenderCount() == w.glyphs_after_step &&
                     Resources::GetTextureMadeCount() == w.textures_after_step;
  w.quiet_frames = quiet ? w.quiet_frames + 1 : 0;
  int drawn = 0;
  if (w.quiet_frames >= QUIET_FRAMES && !TextRasterizer::TopUpAtlas()) {
    if (!w.settled) {
      Settle(w); // a few thousand glyphs sorted: work enough for a frame of its own
    } else {
      drawn = DrawQueued(w, budget);
    }
  }
  // What this step made (a page ahead, glyphs) leaves the next frame quiet.
  w.glyphs_after_step = TextRasterizer::GetGlyphRenderCount();
  w.textures_after_step = Resources::GetTextureMadeCount();
  return drawn;
}

size_t TextWarmUp::GetQueuedCount()
{
  WarmUpState& w = W();
  Settle(w);
  return w.queue.size() - w.next;
}

void TextWarmUp::Clear()
{
  WarmUpState& w = W();
  w.queue.clear();
  w.next = 0;
  w.settled = true;
  w.glyphs_after_step = -1;
  w.textures_after_step = -1;
  w.quiet_frames = 0;
}
