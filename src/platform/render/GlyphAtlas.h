#pragma once
// The pages glyphs are drawn into: textures of a fixed size, white with the glyph's coverage as
// alpha, filled in shelves (rows of glyphs of about one height: a glyph goes on the lowest shelf
// it fits, at most a quarter taller than itself, or opens a shelf of its own height), so that
// glyphs of many sizes share a page with little room lost. A page is made when the ones before
// are full, up to a fixed count; past that the whole atlas starts again empty (its epoch
// changes, so whoever holds rectangles of it lays them out again). Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

/// Where a glyph sits in the atlas.
struct AtlasRect
{
  uint32_t texture = 0;
  int x = 0;
  int y = 0;
};

class GlyphAtlas
{
public:
  /// A page's side in pixels: room for about 300 glyphs of a 24-pixel font, or one of the largest
  /// size labels are drawn at (400 pixels) with its ascenders.
  static constexpr int PAGE_SIDE = 512;
  /// 16 pages (16 MB of texture at most) hold every glyph of the longest help page at its size
  /// with the play screen's numbers at all their scales several times over.
  static constexpr int MAX_PAGES = 16;
  /// Pages made ahead, one a quiet frame (TopUp) once the first is in use: what three runs of play at
  /// 540 × 960 fill with the glyphs drawn ahead of them (the floating numbers at all their sizes and
  /// pops, every monster's name, the windows' texts with their digits) and what play meets besides;
  /// 7 MB of texture.
  static constexpr int PAGES_AHEAD = 7;
  /// The screen's pixels per layout unit PAGES_AHEAD is measured at (540 × 960): a larger screen
  /// draws its glyphs larger, and makes as many more pages ahead as their area needs.
  static constexpr float PAGES_AHEAD_SCALE = 0.5f;
  /// Transparent pixels around each glyph, so that a smoothly scaled glyph never picks up its
  /// neighbour's edge.
  static constexpr int PADDING = 1;

  /// Sizes the working buffers so that adding a glyph allocates nothing (but a new page).
  void Reserve();
  /// Draws `width` × `rows` coverage bytes (rows `pitch` apart) into a page; false when the
  /// glyph can never fit a page or no page can be made (no renderer) — then `rect` is empty.
  /// Clears the atlas first when every page is full.
  bool Add(const uint8_t* coverage, int pitch, int width, int rows, AtlasRect& rect);
  /// Makes one of the pages ahead when the atlas is in use and they are not all made; true when
  /// it made one. A page costs about a millisecond's share of a frame: call it in quiet frames, at
  /// most once in each (TextWarmUp does).
  bool TopUp();
  /// Sizes the pages ahead for a screen of `pixels_per_unit` screen pixels per layout unit
  /// (PAGES_AHEAD at PAGES_AHEAD_SCALE, by the glyphs' area, up to MAX_PAGES).
  void SetScreenScale(float pixels_per_unit);
  /// Rows of the pages ahead not yet given to a shelf (the pages still to be made count whole):
  /// how much more the atlas takes before it needs a page beyond them.
  int GetFreeRowsAhead() const;
  /// Whether a glyph of `width` × `rows` goes into the pages ahead without a page beyond them.
  bool HasRoomAhead(int width, int rows) const;
  /// Forgets every glyph (the pages stay, to be filled again) and moves the epoch on.
  void Clear();
  /// Frees the pages.
  void Shutdown();

  uint32_t GetEpoch() const { return m_epoch; }
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }

private:
  struct Shelf
  {
    int y = 0;      // top
    int height = 0; // of its first glyph
    int x = 0;      // where its next glyph goes
  };
  struct Page
  {
    uint32_t texture = 0;
    std::array<Shelf, 96> shelves;
    int shelf_count = 0;
    int free_y = 0; // the top of the room under the shelves
  };
  // The shelf of `page` a box of `width` × `height` goes on: the lowest that takes it, -1 for a new
  // one, -2 when the page has no room for it.
  static int FindShelf(const Page& page, int width, int height);
  static bool Place(Page& page, int width, int height, int& x, int& y);
  bool NewPage();

  std::vector<Page> m_pages;
  size_t m_current = 0;        // the page being filled
  std::vector<uint8_t> m_rgba; // one glyph with its border, as the texture takes it
  uint32_t m_epoch = 1;
  int m_pages_ahead = PAGES_AHEAD;
};
