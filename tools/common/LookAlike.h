#pragma once
// How alike two figures look to someone glancing at a contact sheet: a small print of each
// picture's silhouette (its outline scaled to a fixed grid) and of its colour layout (where
// it is light or dark within that outline, whatever the hue), compared bit by bit. A recolour
// of the same build comes out at 0; clearly different creatures far apart. The sprite generator
// keeps its sets apart by this measure, and the content report prints it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class LookAlike
{
public:
  static constexpr int GRID = 16; // cells per side of a print

  struct Print
  {
    std::array<uint64_t, GRID * GRID / 64> silhouette{}; // cell covered by the figure
    std::array<uint64_t, GRID * GRID / 64> layout{};     // covered cell lighter than the figure's mean
  };

  /// The print of a picture with a transparent background (straight 8-bit RGBA, row by row).
  /// The figure is cropped to its bounds first, so a creature drawn a little narrower still
  /// matches its twin.
  static Print Of(int width, int height, const std::vector<uint8_t>& rgba);
  /// Share of the grid whose silhouette bits differ, 0 … 1.
  static float SilhouetteDistance(const Print& a, const Print& b);
  /// Share of the grid whose layout bits differ, 0 … 1.
  static float LayoutDistance(const Print& a, const Print& b);
  /// What a reviewer sees: the mean of both.
  static float Distance(const Print& a, const Print& b);

  struct Pair
  {
    int a = 0, b = 0; // picture numbers, 1-based, a < b
    float distance = 0;
  };

  /// The figures of a set, counted in number order: each joins the first earlier group whose
  /// founder lies within `threshold` silhouette distance, else founds a new group. The number
  /// of groups is the number of clearly different silhouettes.
  static int SilhouetteGroups(const std::vector<Print>& prints, float threshold);
  /// Every pair (a, b) of the set, closest first.
  static std::vector<Pair> ClosestPairs(const std::vector<Print>& prints, size_t count);
  /// The pairs that sit next to each other on a contact sheet of `columns` columns (beside or
  /// above one another), closest first.
  static std::vector<Pair> ClosestNeighbours(const std::vector<Print>& prints, int columns, size_t count);
  /// How many pairs of `pairs`' kind (all, or sheet neighbours) lie below `threshold`.
  static int CountBelow(const std::vector<Print>& prints, float threshold, int neighbour_columns = 0);
};
