#pragma once
// A text label: UTF-8 text in the game's Japanese font, laid out inside the layout rectangle.
// Markup: <size=N>…</size> and <color=#RRGGBB>…</color> (also #RRGGBBAA), nested. The text is
// laid out glyph by glyph from the glyph atlas (each glyph of a font size drawn once), again only
// when the text, font, size or scale changes; colour, alpha and the gradient are applied when
// drawing, so fades cost nothing, and a new number drawn of known digits costs no drawing.

#include "platform/render/Graphic.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class eTextAlign
{
  TYPE_LEFT = 0,
  TYPE_CENTER = 1,
  TYPE_RIGHT = 2,
};

struct TextRun;
struct PlacedGlyph;
struct TexturedRect;
class Camera;

class Text : public Graphic
{
public:
  SORANO_COMPONENT(Text)

  Text();

  const std::string& GetText() const { return text; }
  /// Copies into the label's own string (no allocation while it has the room).
  void SetText(std::string_view t) { text.assign(t); }
  /// Room in the label's own storage (its text, the text last laid out, its glyphs) for texts of
  /// up to `bytes` bytes, so that setting one and laying it out grow none of it. Only ever grows;
  /// callable any time (before play, for a label whose long text is made in play).
  void Reserve(size_t bytes);
  /// The text from a printf format, built in place (labels of numbers allocate nothing).
  template <class... Args> void SetTextFormat(const char* format, Args... args);
  int GetFontSize() const { return font_size; }
  void SetFontSize(int size) { font_size = size; }

  /// A four-corner colour gradient multiplied into the colour (top-left, top-right,
  /// bottom-left, bottom-right). Off until set.
  void SetGradient(Color top_left, Color top_right, Color bottom_left, Color bottom_right);
  void ClearGradient() { gradient_enabled = false; }

  /// Size of the laid-out text in layout units (after markup), for fitting.
  Vec2 GetPreferredSize();
  /// The same as the label is laid out on a screen of `pixel_scale` screen pixels per layout unit (the raster
  /// scale its next draw uses): only font sizes that draw opens, and the next draw there lays it out once more
  /// with its glyphs.
  Vec2 GetPreferredSize(float pixel_scale);

  /// Makes room for the text the label was made with (see Reserve).
  void Awake() override;
  void Draw(RenderContext& context) override;
  /// Opens ahead the font sizes the label's text (or, while it has none, its font size) needs at every raster scale it
  /// is drawn at while its pixel scale (screen pixels per layout unit) stays within `low` … `high` (a label that pops),
  /// so that drawing it there opens no font. Callable once the fonts are open.
  void PrepareFontSizes(float low, float high) const { PrepareFontSizesOf(text, low, high); }
  /// PrepareFontSizes for `sample` (markup included) in the label's place of its own text.
  void PrepareFontSizesOf(std::string_view sample, float low, float high) const;
  /// Queues for TextWarmUp the glyphs the label's text needs at the same raster scales, and those of `characters` at
  /// each size of its text (the digits of a label that shows numbers), so that drawing it there draws no glyph.
  /// Callable once the fonts are open; allocates (before play).
  void WarmGlyphs(float low, float high, std::string_view characters = {}) const;
  /// WarmGlyphs for `sample` (markup included) in the label's place of its own text: a text made in play from a
  /// format, such as "0123456789<size=30>F</size>" for a floor.
  void WarmGlyphsOf(std::string_view sample, float low, float high, std::string_view characters = {}) const;
  /// WarmGlyphs for every label under `root` (itself included, shown or not) from `shrink` to `swell` times the pixel
  /// scale it has now, with `characters` and, for a label whose text is a number, empty or "-" (filled in later), the
  /// digits: the texts of a window that opens later, as it will stand.
  static void WarmGlyphsUnder(const DisplayObject& root, const Camera& camera, std::string_view characters = {},
                              float shrink = 1.0f, float swell = 1.0f);
  /// Lays out and rasterises the text for `context`'s next draw if it changed since the last
  /// (what Draw would do first); true when it had to. Drawing later costs no rasterising.
  bool Prepare(RenderContext& context) override;

  std::string text;
  std::string font = "bold"; ///< "bold" or "regular"
  int font_size = 40;        ///< in layout units
  eTextAlign alignment = eTextAlign::TYPE_CENTER;
  bool vertical_center = true;
  bool rich_text = true; ///< markup is parsed (shown literally when false)
  bool gradient_enabled = false;
  Color gradient[4] = {Color::White(), Color::White(), Color::White(), Color::White()};
  Color outline_color = Color(0, 0, 0, 0); ///< alpha 0 = no outline
  /// The smallest size drawn, in screen pixels, however small the screen: a tag that must stay
  /// readable on a narrow window (0: none).
  int min_pixel_size = 0;
  float outline_width = 2.0f; ///< screen pixels; past 2 the corners are drawn too
  float line_spacing = 1.0f;
  bool wrap = false; ///< break lines at the rectangle's width

  ~Text() override;

private:
  struct LaidRun
  {
    bool has_color = false;
    Color color;
    uint32_t first_glyph = 0;
    uint32_t glyph_count = 0;
  };

  void Rebuild(float pixel_scale, bool draw);
  // Calls `use` with the font size and text of every run of `source` (the label's text, or one it will show) at
  // every raster scale the label is drawn at within `low` … `high` (no text: the label's own size and no text).
  void ForEachRasterRun(std::string_view source, float low, float high,
                        const std::function<void(int size, std::string_view text)>& use) const;
  void WrapRuns(std::vector<TextRun>& runs, float pixel_scale) const;
  bool IsBuilt(float pixel_scale) const;

  // The laid-out text, kept until text, font, size, the raster scale or the atlas change.
  std::vector<LaidRun> m_runs;
  // Rectangles of atlas pages over layout units from the line's left and the block's top (y up).
  std::vector<TexturedRect> m_glyphs;
  std::vector<float> m_line_widths;
  std::vector<int> m_line_of_run;
  std::string m_built_text;
  std::string m_built_font;
  int m_built_size = -1;
  bool m_built_rich = false;
  float m_built_scale = 0.0f;
  bool m_built_drawn = false; // glyphs placed, not only measured
  uint32_t m_built_epoch = 0; // of the glyph atlas
  Vec2 m_block_size;
};

template <class... Args> void Text::SetTextFormat(const char* format, Args... args)
{
  char buffer[256];
  const int n = std::snprintf(buffer, sizeof(buffer), format, args...);
  if (n >= 0) {
    SetText(std::string_view(buffer, static_cast<size_t>(std::min(n, static_cast<int>(sizeof(buffer)) - 1))));
  }
}
