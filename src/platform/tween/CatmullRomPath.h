#pragma once
// A Catmull-Rom curve through a start point and a list of waypoints, sampled into a polyline
// (`resolution` samples per stretch between two points) and followed at constant speed.
// The curve passes through every point and ends exactly at the last waypoint. The tween manager
// keeps these in a pool; Build reuses the storage, so a path no longer than an earlier one in
// the same entry allocates nothing.

#include "platform/core/Types.h"

#include <cstddef>
#include <vector>

class CatmullRomPath
{
public:
  /// Room for `points` waypoints at `resolution` without allocating later.
  void Reserve(size_t points, int resolution);

  /// Keeps the waypoints until the path is built (a path tween builds it on its first frame,
  /// from wherever its object is then).
  void SetWaypoints(const Vec3* points, size_t count);
  /// Shifts the kept waypoints by `offset` (relative paths).
  void OffsetWaypoints(Vec3 offset);
  size_t GetWaypointCount() const { return m_waypoints.size(); }

  /// Samples the curve from `start` through the kept waypoints. At least 1 sample per stretch.
  void Build(Vec3 start, int resolution);

  /// The point at `progress` (0 = start, 1 = last waypoint) of the path's length; clamped.
  Vec3 Evaluate(float progress) const;
  float GetLength() const { return m_lengths.empty() ? 0.0f : m_lengths.back(); }

private:
  std::vector<Vec3> m_waypoints;
  std::vector<Vec3> m_samples;  ///< polyline along the curve, first = start, last = last waypoint
  std::vector<float> m_lengths; ///< length of the polyline up to each sample
};
