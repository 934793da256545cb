#pragma once
// Eyes, mouths and cheeks painted pixel by pixel onto a finished creature picture. The face is
// symmetric about a vertical axis, which may lie on a pixel edge or a pixel centre.

#include "common/Canvas.h"
#include "common/Vec2.h"

enum class eEye
{
  TYPE_DOT,     // a dark oval with a glint
  TYPE_IRIS,    // a coloured iris under a dark top, two glints
  TYPE_GOOGLY,  // white eyes with dark pupils
  TYPE_HAPPY,   // closed, curved up (^ ^)
  TYPE_SLEEPY,  // closed, curved down
  TYPE_SLIT,    // coloured eye with a narrow pupil
  TYPE_ANGRY,   // an iris eye under a frowning brow
  TYPE_CYCLOPS, // one big white eye in the middle
  TYPE_SPARKLE, // big glossy eyes with star glints (large sprites)
  TYPE_MAX,
};

enum class eMouth
{
  TYPE_NONE,
  TYPE_SMILE,
  TYPE_CAT,  // ω
  TYPE_OPEN, // open, with a tongue
  TYPE_FANG, // a smile with one or two small fangs
  TYPE_O,    // a small round mouth
  TYPE_GRIN, // wide, showing teeth
  TYPE_TINY, // a short line
  TYPE_WAVY, // a wobbly line
  TYPE_MAX,
};

struct PixelFaceStyle
{
  Vec2 center;        // the point between the eyes
  float eye_dx = 5;   // from the centre to each eye
  float eye_w = 1.5f; // eye half width in pixels
  float eye_h = 2.0f; // eye half height in pixels
  eEye eye = eEye::TYPE_DOT;
  Color iris = Color::Hex(0x3A7BD5);
  eMouth mouth = eMouth::TYPE_SMILE;
  float mouth_dy = 4; // below the eye centre line
  float mouth_w = 2;  // half width
  bool blush = true;
  Color blush_color = Color::Hex(0xFF7FA8);
  bool brows = false; // small frowning brows over non-angry eyes
};

class PixelFace
{
public:
  /// Paints the face onto `canvas` (pixels outside the picture are skipped).
  static void Paint(Canvas& canvas, const PixelFaceStyle& face);

  /// Colour of pupils and mouth lines.
  static Color Ink();
};
