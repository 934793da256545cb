/*
 * Measures how alike two pictures look by reducing each to two small bit grids and counting the
 * cells that differ. Of finds the main figure, crops a square around it and records which cells it
 * fills and which of those are brighter than its average. The distance functions compare two such
 * prints, and the grouping and pair functions build on them to judge a whole set. No state is kept
 * between calls.
 */
#include "common/LookAlike.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Must be a multiple of 64, so GRID a multiple of 8; otherwise the division by 64 leaves no word
// for the last bits.
constexpr int CELLS = LookAlike::GRID * LookAlike::GRID;

// Auras and glows are see-through; only what is nearly opaque counts as the figure.
constexpr uint8_t SOLID = 160;

// Cell 70 lands in word 1, bit 6. The one being shifted has to be 64 bits wide, as shifts go up to
// 63.
void SetBit(std::array<uint64_t, CELLS / 64>& bits, int i)
{
  bits[static_cast<size_t>(i / 64)] |= uint64_t{1} << (i % 64);
}

int Differing(const std::array<uint64_t, CELLS / 64>& a, const std::array<uint64_t, CELLS / 64>& b)
{
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    n += std::popcount(a[i] ^ b[i]);
  }
  return n;
}

// The solid pixels of the figure, without specks (sparkles, stray drops) that lie apart from it:
// those would stretch the crop of a figure without changing how it reads.
std::vector<uint8_t> FigureMask(int w, int h, const std::vector<uint8_t>& rgba)
{
  // −1 means see-through or not reached yet, so the label also serves as the visited mark.
  std::vector<int> label(static_cast<size_t>(w) * h, -1);
  std::vector<int> sizes;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (label[start] >= 0 || rgba[static_cast<size_t>(start) * 4 + 3] < SOLID) {
      continue;
    }
    const int id = static_cast<int>(sizes.size());
    sizes.push_back(0);
    stack.push_back(start);
    // Pixels are labelled when pushed, not when popped, so each enters the stack once and is
    // counted once.
    label[start] = id;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      ++sizes[id];
      const int x = i % w, y = i / w;
      // Only the four side neighbours connect; parts touching at a corner count as separate.
      const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) {
          continue;
        }
        const int j = ny[k] * w + nx[k];
        if (label[j] < 0 && rgba[static_cast<size_t>(j) * 4 + 3] >= SOLID) {
          label[j] = id;
          stack.push_back(j);
        }
      }
    }
  }
  int total = 0;
  for (int s : sizes) {
    total += s;
  }
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
  for (size_t i = 0; i < mask.size(); ++i) {
    // A part stays if it holds at least 2 % of the solid pixels: of 5000, a part of 100 stays and
    // one of 99 goes.
    mask[i] = label[i] >= 0 && sizes[static_cast<size_t>(label[i])] * 50 >= total ? 1 : 0;
  }
  return mask;
}

} // namespace

// `rgba` must hold width × height × 4 bytes. A picture without a figure gives an empty print.
LookAlike::Print LookAlike::Of(int width, int height, const std::vector<uint8_t>& rgba)
{
  Print print;
  if (width == 0) {
    return print;
  }
  const std::vector<uint8_t> mask = FigureMask(width, height, rgba);
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (mask[static_cast<size_t>(y) * width + x]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) {
    return print;
  }
  // A square crop around the figure keeps its proportions: tall and wide builds stay apart.
  const float side = static_cast<float>(std::max(x1 - x0 + 1, y1 - y0 + 1));
  // The crop is centred on the figure and may reach outside the picture. A figure over x 10 … 19
  // and y 0 … 39 has side 40 and ox −5, so it fills only the middle quarter of the grid's width.
  const float ox = (x0 + x1 + 1) * 0.5f - side * 0.5f, oy = (y0 + y1 + 1) * 0.5f - side * 0.5f;
  std::array<float, CELLS> cover{}, light{};
  std::array<int, CELLS> count{};
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const int cx = std::clamp(static_cast<int>((x + 0.5f - ox) / side * GRID), 0, GRID - 1);
      const int cy = std::clamp(static_cast<int>((y + 0.5f - oy) / side * GRID), 0, GRID - 1);
      const int c = cy * GRID + cx;
      // Counts the pixels of the bounding box per cell. Cells in the margin of the square, or
      // skipped because the figure is smaller than the grid, stay at 0.
      ++count[c];
      if (mask[static_cast<size_t>(y) * width + x]) {
        const uint8_t* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        cover[c] += 1;
        light[c] += 0.299f * px[0] + 0.587f * px[1] + 0.114f * px[2];
      }
    }
  }
  std::vector<float> lights;
  for (int c = 0; c < CELLS; ++c) {
    // A cell is filled when at least half covered: 5 of 9 pixels pass, 4 do not. The count check
    // keeps cells without pixels from passing as 0 >= 0.
    if (count[c] > 0 && cover[c] * 2 >= static_cast<float>(count[c])) {
      SetBit(print.silhouette, c);
      light[c] /= cover[c];
      lights.push_back(light[c]);
    }
  }
  if (lights.empty()) {
    return print;
  }
  // Against the mean rather than the median: flat areas of one tone would tip a median either way.
  float mean = 0;
  for (float l : lights) {
    mean += l;
  }
  mean /= static_cast<float>(lights.size());
  for (int c = 0; c < CELLS; ++c) {
    // The coverage test must match the one above, since only those cells had their light sum
    // turned into an average.
    if (count[c] > 0 && cover[c] * 2 >= static_cast<float>(count[c]) && light[c] > mean) {
      SetBit(print.layout, c);
    }
  }
  return print;
}

float LookAlike::SilhouetteDistance(const Print& a, const Print& b)
{
  return static_cast<float>(Differing(a.silhouette, b.silhouette)) / CELLS;
}

float LookAlike::LayoutDistance(const Print& a, const Print& b)
{
  return static_cast<float>(Differing(a.layout, b.layout)) / CELLS;
}

float LookAlike::Distance(const Print& a, const Print& b)
{
  return (SilhouetteDistance(a, b) + LayoutDistance(a, b)) * 0.5f;
}

// Each print is compared with group founders only, so the result depends on order. If A–B and B–C
// are within the threshold but A–C is not, the order A, B, C gives two groups and B, A, C gives
// one.
int LookAlike::SilhouetteGroups(const std::vector<Print>& prints, float threshold)
{
  std::vector<size_t> founders;
  for (size_t i = 0; i < prints.size(); ++i) {
    const bool joins = std::any_of(founders.begin(), founders.end(),
                                   [&](size_t f) { return SilhouetteDistance(prints[f], prints[i]) <= threshold; });
    if (!joins) {
      founders.push_back(i);
    }
  }
  return static_cast<int>(founders.size());
}

namespace {

// With neighbour_columns at 0 each pair is compared; otherwise the prints are taken as a grid
// filled row by row. Pair numbers count from 1.
std::vector<LookAlike::Pair> AllPairs(const std::vector<LookAlike::Print>& prints, int neighbour_columns)
{
  std::vector<LookAlike::Pair> pairs;
  const int n = static_cast<int>(prints.size());
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (neighbour_columns > 0) {
        // The row check stops the end of one row from pairing with the start of the next: with 6
        // columns, indices 5 and 6 are not neighbours.
        const bool beside = j == i + 1 && i / neighbour_columns == j / neighbour_columns;
        const bool below = j == i + neighbour_columns;
        if (!beside && !below) {
          continue;
        }
      }
      pairs.push_back({i + 1, j + 1, LookAlike::Distance(prints[i], prints[j])});
    }
  }
  // The stable sort leaves equal distances in index order, so results repeat exactly.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const LookAlike::Pair& a, const LookAlike::Pair& b) { return a.distance < b.distance; });
  return pairs;
}

} // namespace

std::vector<LookAlike::Pair> LookAlike::ClosestPairs(const std::vector<Print>& prints, size_t count)
{
  std::vector<Pair> pairs = AllPairs(prints, 0);
  // The minimum keeps resize from padding the list with blank pairs when fewer exist than were
  // asked for.
  pairs.resize(std::min(count, pairs.size()));
  return pairs;
}

std::vector<LookAlike::Pair> LookAlike::ClosestNeighbours(const std::vector<Print>& prints, int columns, size_t count)
{
  std::vector<Pair> pairs = AllPairs(prints, columns);
  pairs.resize(std::min(count, pairs.size()));
  return pairs;
}

// A distance equal to the threshold is not counted here, whereas SilhouetteGroups accepts it.
int LookAlike::CountBelow(const std::vector<Print>& prints, float threshold, int neighbour_columns)
{
  const std::vector<Pair> pairs = AllPairs(prints, neighbour_columns);
  return static_cast<int>(
      std::count_if(pairs.begin(), pairs.end(), [threshold](const Pair& p) { return p.distance < threshold; }));
}
