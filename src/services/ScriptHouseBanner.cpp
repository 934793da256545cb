/*
 * Shows banner designs in turn on two pictures, each with live caption text. SetData must come
 * first, with at least one design: it binds the pictures and shows the first design. Update then
 * holds the current design for SHOW_TIME of real time, fades the next one in on the second
 * picture, and hands it to the first picture when the fade ends. AddDesign lengthens the turn
 * later.
 */
#include "services/ScriptHouseBanner.h"

#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/layout/Layout.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The captions of the designs banner_1 … banner_3, drawn as live text over the picture (sharp at
// any size): the centre of the lines across the 960 × 150 design, their colours and rims.
struct Caption
{
  const char* title;
  const char* line;
  float x;
  Color title_color, title_rim, line_color, line_rim;
};

const Caption CAPTIONS[] = {
    {"ソラノタマ", "落として合体！ 空の塔をのぼろう", 600, Color(1, 1, 1, 1), Color(0.184f, 0.435f, 0.784f, 1),
     Color(0.118f, 0.227f, 0.431f, 1), Color(1, 1, 1, 1)},
    {"ボスをたおせ！", "5階ごとに中ボス、10階ごとに大ボス", 470, Color(1, 0.89f, 0.42f, 1),
     Color(0.16f, 0.09f, 0.33f, 1), Color(1, 1, 1, 1), Color(0.16f, 0.09f, 0.33f, 1)},
    {"きょうの1位はだれ？", "毎日ランキング開催中", 620, Color(1, 1, 1, 1), Color(0.55f, 0.25f, 0.09f, 1),
     Color(0.42f, 0.18f, 0.063f, 1), Color(1, 1, 1, 1)},
};
constexpr float DESIGN_W = 960, DESIGN_H = 150;
constexpr float TITLE_Y = 64, LINE_Y = 118;

// The caption of a design by its picture's name ("banner_2"), or none.
const Caption* CaptionOf(const Sprite& design)
{
  const std::string_view name = design.name;
  const size_t underscore = name.rfind('_');
  // Takes the number after the last underscore: "banner_2" gives 2 and so CAPTIONS[1]. A name
  // without a number gives 0, and 0 or a number past the table means no caption.
  const int n = underscore == std::string_view::npos ? 0 : std::atoi(std::string(name.substr(underscore + 1)).c_str());
  return n >= 1 && n <= static_cast<int>(std::size(CAPTIONS)) ? &CAPTIONS[n - 1] : nullptr;
}

void ShowCaption(Image* picture, const Sprite& design, float alpha)
{
  const Caption* caption = CaptionOf(design);
  DisplayObject* object = picture->GetObject();
  Text* title = Layout::Require<Text>(object, "text_title");
  Text* line = Layout::Require<Text>(object, "text_line");
  for (Text* text : {title, line}) {
    // Both are hidden for a design without a caption, or the previous design's words would stay
    // over it.
    text->GetObject()->SetActive(caption != nullptr);
  }
  if (caption == nullptr) {
    return;
  }
  title->SetText(caption->title);
  line->SetText(caption->line);
  title->color = caption->title_color.WithAlpha(alpha);
  title->outline_color = caption->title_rim.WithAlpha(alpha);
  line->color = caption->line_color.WithAlpha(alpha);
  line->outline_color = caption->line_rim.WithAlpha(alpha);
  // The picture is as tall as the banner and centred across it: one unit a design pixel.
  title->GetObject()->SetLocalPosition({caption->x - DESIGN_W / 2, DESIGN_H / 2 - TITLE_Y, 0});
  // Design rows count down from the top, local y up from the centre: the second line of banner_1,
  // at x 600 and row 118, lands at (120, -43), its title at (120, 11).
  line->GetObject()->SetLocalPosition({caption->x - DESIGN_W / 2, DESIGN_H / 2 - LINE_Y, 0});
}

void FadeCaption(Image* picture, float alpha)
{
  DisplayObject* object = picture->GetObject();
  for (const char* name : {"text_title", "text_line"}) {
    Text* text = Layout::Require<Text>(object, name);
    text->color.a = alpha;
    text->outline_color.a = alpha;
  }
}

} // namespace

void ScriptHouseBanner::SetData(std::vector<Sprite> banner_designs)
{
  image_banner = Layout::Require<Image>(GetObject(), "image_banner");
  image_banner_next = Layout::Require<Image>(GetObject(), "image_banner_next");
  designs = std::move(banner_designs);
  index = 0;
  time = 0.0f;
  image_banner->sprite = designs.front();
  ShowCaption(image_banner, designs.front(), 1.0f);
  image_banner_next->GetObject()->SetActive(false);
  WarmCaptions();
}

void ScriptHouseBanner::WarmCaptions() const
{
  // Every design's captions are drawn ahead, so that a turn of the banner during play or behind
  // a window draws no glyph.
  Engine* engine = Engine::Get();
  if (engine == nullptr) {
    return;
  }
  const Camera& camera = engine->GetCamera();
  for (const Image* picture : {image_banner, image_banner_next}) {
    for (const char* name : {"text_title", "text_line"}) {
      const Text* label = Layout::Require<Text>(picture->GetObject(), name);
      const float scale = camera.GetPixelScale(*label->GetObject());
      for (const Caption& caption : CAPTIONS) {
        // The sixth letter tells the labels apart: 't' in "text_title", 'l' in "text_line".
        label->WarmGlyphsOf(name[5] == 't' ? caption.title : caption.line, scale, scale);
      }
    }
  }
}

void ScriptHouseBanner::AddDesign(const Sprite& design)
{
  if (!design.IsNone()) {
    designs.push_back(design);
  }
}

void ScriptHouseBanner::Update()
{
  // With a single design the time does not advance, so the first SHOW_TIME starts counting when a
  // second design has joined.
  if (designs.size() < 2) {
    return;
  }
  time += Time::GetUnscaledDeltaTime();
  if (time < SHOW_TIME) {
    return;
  }
  // After the last design the turn wraps: index 2 of three designs gives 3 % 3 = 0.
  const size_t next = (static_cast<size_t>(index) + 1) % designs.size();
  DisplayObject* fade = image_banner_next->GetObject();
  // Still hidden means the first frame of the fade: picture and words are set once, and later
  // frames change only the alpha.
  if (!fade->IsActiveSelf()) {
    image_banner_next->sprite = designs[next];
    ShowCaption(image_banner_next, designs[next], 0.0f);
    fade->SetActive(true);
  }
  const float t = std::min((time - SHOW_TIME) / FADE_TIME, 1.0f);
  image_banner_next->color.a = t;
  FadeCaption(image_banner_next, t);
  if (t >= 1.0f) {
    index = static_cast<int>(next);
    // The first picture takes the new design over before the second is hidden, so the old design
    // does not flash up between them.
    image_banner->sprite = designs[next];
    ShowCaption(image_banner, designs[next], 1.0f);
    fade->SetActive(false);
    time = 0.0f;
  }
}
