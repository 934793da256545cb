#include "platform/render/Text.h"

#include "platform/render/Camera.h"
#include "platform/render/LineBreak.h"
#include "platform/render/Markup.h"
#include "platform/render/RenderContext.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/TextWarmUp.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>
#include <cmath>

namespace {
// Raster scales come in steps of √2, so a label that pops or grows re-renders at most once per
// step and a small wobble re-renders never.
float ScaleStep(float s)
{
  return std::round(std::log2(s) * 2.0f);
}

float QuantizeScale(float s)
{
  if (s <= 0.0f) {
    return 1.0f;
  }
  return std::exp2(ScaleStep(s) / 2.0f);
}

int PixelSize(int size, int min_pixel_size, float pixel_scale)
{
  return std::max({1, min_pixel_size, static_cast<int>(std::lround(size * pixel_scale))});
}

Color Lerp(Color a, Color b, float t)
{
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Multiply(Color a, Color b)
{
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
} // namespace

Text::Text()
{
  // Room for the labels the game shows, so that changing one allocates nothing.
  text.reserve(48);
  m_built_text.reserve(48);
  m_runs.reserve(4);
  m_glyphs.reserve(32); // the longest line play shows (a turn's log line)
  m_line_widths.reserve(2);
  m_line_of_run.reserve(4);
}

Text::~Text() = default;

void Text::Reserve(size_t bytes)
{
  text.reserve(bytes);
  m_built_text.reserve(bytes);
  // A character is at least one byte and makes at most one glyph.
  m_glyphs.reserve(bytes);
}

void Text::Awake()
{
  // The text a layout or a template wrote is often laid out first in play (the start prompt as
  // a run begins, a label that shows only then): the room for it is taken now.
  m_built_text.reserve(text.size());
  const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; // not a UTF-8 continuation byte
  });
  m_glyphs.reserve(static_cast<size_t>(characters));
}

void Text::SetGradient(Color top_left, Color top_right, Color bottom_left, Color bottom_right)
{
  gradient[0] = top_left;
  gradient[1] = top_right;
  gradient[2] = bottom_left;
  gradient[3] = bottom_right;
  gradient_enabled = true;
}

void Text::Rebuild(float pixel_scale, bool draw)
{
  m_runs.clear();
  m_glyphs.clear();
  m_line_widths.clear();
  m_line_of_run.clear();
  m_built_text = text;
  m_built_font = font;
  m_built_size = font_size;
  m_built_rich = rich_text;
  m_built_scale = pixel_scale;
  m_built_drawn = draw;
  m_built_epoch = TextRasterizer::GetAtlasEpoch();

  static thread_local std::vector<TextRun> runs = [] {
    std::vector<TextRun> v;
    v.reserve(16); // a help page's paragraph of coloured words
    return v;
  }();
  static thread_local std::vector<PlacedGlyph> placed = [] {
    std::vector<PlacedGlyph> v;
    v.reserve(256); // a run of a help page's paragraph
    return v;
  }();
  Markup::Parse(text, font_size, rich_text, runs);
  if (wrap) {
    WrapRuns(runs, pixel_scale);
  }

  // Lines: runs up to the next line break share a baseline at the largest ascent.
  float top = 0.0f;
  size_t i = 0;
  float block_width = 0.0f;
  int line = 0;
  while (i < runs.size() || (i == 0 && runs.empty())) {
    if (runs.empty()) {
      break;
    }
    size_t end = i + 1;
    while (end < runs.size() && !runs[end].line_break) {
      ++end;
    }
    float max_ascent = 0.0f;
    float max_height = 0.0f;
    const size_t first_glyph = m_glyphs.size();
    float x = 0.0f;
    for (size_t k = i; k < end; ++k) {
      const int px = PixelSize(runs[k].size, min_pixel_size, pixel_scale);
      placed.clear();
      const RasterText raster = TextRasterizer::Layout(font, px, runs[k].text, draw, placed);
      LaidRun laid;
      laid.has_color = runs[k].has_color;
      laid.color = runs[k].color;
      laid.first_glyph = static_cast<uint32_t>(m_glyphs.size());
      laid.glyph_count = static_cast<uint32_t>(placed.size());
      // The run's picture's top edge sits at the line's largest ascent less its own; held as the
      // run's ascent until the line's is known.
      const float ascent = raster.ascent / pixel_scale;
      for (const PlacedGlyph& g : placed) {
        TexturedRect glyph;
        glyph.texture = g.texture;
        glyph.source = {static_cast<float>(g.source_x), static_cast<float>(g.source_y), static_cast<float>(g.width),
                        static_cast<float>(g.height)};
        // y: the glyph's bottom edge, down from the line's top for now (moved below).
        glyph.local = {x + g.x / pixel_scale, -(g.y + g.height) / pixel_scale + ascent, g.width / pixel_scale,
                       g.height / pixel_scale};
        m_glyphs.push_back(glyph);
      }
      x += raster.width / pixel_scale;
      max_ascent = std::max(max_ascent, ascent);
      const float line_height = TextRasterizer::GetLineHeight(font, px) / pixel_scale;
      max_height = std::max(max_height, line_height);
      m_runs.push_back(laid);
      m_line_of_run.push_back(line);
    }
    for (size_t k = first_glyph; k < m_glyphs.size(); ++k) {
      m_glyphs[k].local.y -= top + max_ascent;
    }
    m_line_widths.push_back(x);
    block_width = std::max(block_width, x);
    top += max_height * line_spacing;
    ++line;
    i = end;
  }
  m_block_size = {block_width, top};
}

void Text::WrapRuns(std::vector<TextRun>& runs, float pixel_scale) const
{
  // Lines break where the next character would cross the rectangle's right edge, stepped back to
  // a place the line-breaking rules allow; widths in the pixels the font engine counts.
  const float max_px = GetObject()->GetRectSize().x * pixel_scale;
  if (max_px <= 0.0f) {
    return;
  }
  class PixelMeasure : public LineMeasure
  {
  public:
    PixelMeasure(const Text& label, float scale) : m_label(label), m_scale(scale) {}
    float Width(const TextRun& run, std::string_view piece) const override
    {
      return static_cast<float>(TextRasterizer::Measure(m_label.font, Pixels(run), piece));
    }
    size_t Fit(const TextRun& run, std::string_view piece, float room) const override
    {
      return TextRasterizer::FitBytes(m_label.font, Pixels(run), piece, static_cast<int>(room));
    }

  private:
    int Pixels(const TextRun& run) const { return PixelSize(run.size, m_label.min_pixel_size, m_scale); }
    const Text& m_label;
    float m_scale;
  };
  static thread_local std::vector<TextRun> wrapped;
  LineBreak::Wrap(runs, max_px, PixelMeasure(*this, pixel_scale), wrapped);
  runs.swap(wrapped);
}

void Text::ForEachRasterRun(std::string_view source, float low, float high,
                            const std::function<void(int size, std::string_view text)>& use) const
{
  if (low <= 0.0f || high < low) {
    return;
  }
  static thread_local std::vector<TextRun> runs; // kept: the title prepares a few hundred labels
  Markup::Parse(source, font_size, rich_text, runs);
  if (runs.empty()) {
    runs.push_back({}); // a label not yet written shows its own size
    runs.back().size = font_size;
  }
  // The steps QuantizeScale rounds to, from the lowest scale to the highest.
  for (float step = ScaleStep(low); step <= ScaleStep(high); step += 1.0f) {
    const float pixel_scale = std::exp2(step / 2.0f);
    for (const TextRun& run : runs) {
      use(PixelSize(run.size, min_pixel_size, pixel_scale), run.text);
    }
  }
}

void Text::PrepareFontSizesOf(std::string_view sample, float low, float high) const
{
  ForEachRasterRun(sample, low, high, [this](int size, std::string_view run) {
    // Measuring opens the fallback and wide fonts the run's characters need, too.
    if (run.empty()) {
      TextRasterizer::OpenSize(font, size);
    } else {
      (void)TextRasterizer::Measure(font, size, run);
    }
  });
}

void Text::WarmGlyphs(float low, float high, std::string_view characters) const
{
  WarmGlyphsOf(text, low, high, characters);
}

void Text::WarmGlyphsOf(std::string_view sample, float low, float high, std::string_view characters) const
{
  ForEachRasterRun(sample, low, high, [this, characters](int size, std::string_view run) {
    TextWarmUp::Add(font, size, run);
    TextWarmUp::Add(font, size, characters);
  });
}

void Text::WarmGlyphsUnder(const DisplayObject& root, const Camera& camera, std::string_view characters, float shrink,
                           float swell)
{
  static constexpr std::string_view DIGITS = "0123456789";
  for (const auto& c : root.GetComponents()) {
    if (const auto* label = dynamic_cast<const Text*>(c.get())) {
      const std::string& t = label->text;
      const bool number =
          t.empty() || t == "-" || std::any_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
      const float scale = camera.GetPixelScale(root);
      label->WarmGlyphs(scale * shrink, scale * swell, characters);
      if (number) {
        label->WarmGlyphs(scale * shrink, scale * swell, DIGITS);
      }
    }
  }
  for (size_t i = 0; i < root.GetChildCount(); ++i) {
    WarmGlyphsUnder(*root.GetChild(i), camera, characters, shrink, swell);
  }
}

bool Text::IsBuilt(float pixel_scale) const
{
  return m_built_size >= 0 && pixel_scale == m_built_scale && font_size == m_built_size && rich_text == m_built_rich &&
         text == m_built_text && font == m_built_font;
}

Vec2 Text::GetPreferredSize()
{
  // Laid out again when the text or its font changed since the last layout; only measured, so
  // that asking a size draws no glyph (the next draw lays the text out at its scale).
  if (m_built_size < 0 || font_size != m_built_size || rich_text != m_built_rich || text != m_built_text ||
      font != m_built_font) {
    Rebuild(1.0f, false);
  }
  return m_block_size;
}

Vec2 Text::GetPreferredSize(float pixel_scale)
{
  const float scale = QuantizeScale(pixel_scale);
  if (!IsBuilt(scale) || m_built_epoch != TextRasterizer::GetAtlasEpoch()) {
    Rebuild(scale, false);
  }
  return m_block_size;
}

bool Text::Prepare(RenderContext& context)
{
  if (color.a <= 0.0f) {
    return false;
  }
  const float pixel_scale = QuantizeScale(context.GetPixelScale(GetObject()));
  if (!IsBuilt(pixel_scale) || !m_built_drawn || m_built_epoch != TextRasterizer::GetAtlasEpoch()) {
    Rebuild(pixel_scale, true);
    return true;
  }
  return false;
}

void Text::Draw(RenderContext& context)
{
  if (color.a <= 0.0f) {
    return;
  }
  Prepare(context);
  DisplayObject* object = GetObject();
  if (m_runs.empty()) {
    return;
  }
  const Rect rect = object->GetLocalRect();
  const Affine2 world = object->GetWorldMatrix();
  const float block_top =
      vertical_center ? rect.y + rect.h * 0.5f + m_block_size.y * 0.5f : rect.y + rect.h; // y grows upwards
  const float block_left = rect.x + rect.w * 0.5f - m_block_size.x * 0.5f;

  for (size_t k = 0; k < m_runs.size(); ++k) {
    const LaidRun& run = m_runs[k];
    if (run.glyph_count == 0) {
      continue;
    }
    const float line_width = m_line_widths[m_line_of_run[k]];
    float x0 = rect.x;
    switch (alignment) {
    case eTextAlign::TYPE_LEFT: x0 = rect.x; break;
    case eTextAlign::TYPE_CENTER: x0 = rect.x + (rect.w - line_width) * 0.5f; break;
    case eTextAlign::TYPE_RIGHT: x0 = rect.x + rect.w - line_width; break;
    }
    const Color base = run.has_color ? run.color.WithAlpha(run.color.a * color.a) : color;
    const TexturedRect* glyphs = m_glyphs.data() + run.first_glyph;
    const int count = static_cast<int>(run.glyph_count);
    if (outline_color.a > 0.0f) {
      // The run's outline goes under all of its glyphs, as it went under the run's picture.
      const Color o = outline_color.WithAlpha(outline_color.a * color.a);
      const Color oc[4] = {o, o, o, o};
      const float d = outline_width / context.GetPixelScale(object);
      const float kd = d * 0.7071f;
      const Vec2 offsets[8] = {{-d, 0}, {d, 0}, {0, -d}, {0, d}, {-kd, -kd}, {kd, -kd}, {-kd, kd}, {kd, kd}};
      const int directions = outline_width > 2.0f ? 8 : 4;
      for (int i = 0; i < directions; ++i) {
        // Glyphs are white, so the tint alone gives the outline its colour.
        context.DrawQuads(glyphs, count, world, {x0 + offsets[i].x, block_top + offsets[i].y}, oc,
                          eMaterial::TYPE_NORMAL);
      }
    }
    if (!gradient_enabled || m_block_size.x <= 0 || m_block_size.y <= 0) {
      const Color corners[4] = {base, base, base, base};
      context.DrawQuads(glyphs, count, world, {x0, block_top}, corners, eMaterial::TYPE_NORMAL);
      continue;
    }
    for (int n = 0; n < count; ++n) {
      const Rect& l = glyphs[n].local;
      const Rect quad{x0 + l.x, block_top + l.y, l.w, l.h};
      // The gradient spans the whole text block; each glyph takes its share of it.
      const float u0 = std::clamp((quad.x - block_left) / m_block_size.x, 0.0f, 1.0f);
      const float u1 = std::clamp((quad.x + quad.w - block_left) / m_block_size.x, 0.0f, 1.0f);
      const float v0 = std::clamp((block_top - (quad.y + quad.h)) / m_block_size.y, 0.0f, 1.0f); // 0 = top
      const float v1 = std::clamp((block_top - quad.y) / m_block_size.y, 0.0f, 1.0f);
      auto at = [&](float u, float v) {
        return Lerp(Lerp(gradient[0], gradient[1], u), Lerp(gradient[2], gradient[3], u), v);
      };
      const Color corners[4] = {Multiply(base, at(u0, v0)), Multiply(base, at(u1, v0)), Multiply(base, at(u0, v1)),
                                Multiply(base, at(u1, v1))};
      context.DrawQuad(glyphs[n].texture, glyphs[n].source, world, quad, corners, eMaterial::TYPE_NORMAL);
    }
  }
}
