/*
 * Turns waypoints into a polyline and follows it by distance instead of by curve parameter, which
 * keeps the speed even. SetWaypoints, and OffsetWaypoints if the path is relative, must come
 * before Build, which fills m_samples and m_lengths in step, one length per sample. Evaluate reads
 * only those two, so changed waypoints take effect at the next Build.
 */
#include "platform/tween/CatmullRomPath.h"

#include <algorithm>
#include <cmath>

namespace {
float Distance(Vec3 a, Vec3 b)
{
  const Vec3 d = b - a;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u)
{
  const float u2 = u * u;
  const float u3 = u2 * u;
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}
} // namespace

void CatmullRomPath::Reserve(size_t points, int resolution)
{
  // The start point adds one stretch and one sample: 3 waypoints at resolution 10 need 31.
  const size_t samples = points * static_cast<size_t>(std::max(resolution, 1)) + 1;
  m_waypoints.reserve(points);
  m_samples.reserve(samples);
  m_lengths.reserve(samples);
}

void CatmullRomPath::SetWaypoints(const Vec3* points, size_t count)
{
  m_waypoints.assign(points, points + count);
}

void CatmullRomPath::OffsetWaypoints(Vec3 offset)
{
  for (Vec3& p : m_waypoints) {
    p = p + offset;
  }
}

void CatmullRomPath::Build(Vec3 start, int resolution)
{
  resolution = std::max(resolution, 1);
  m_samples.clear();
  m_lengths.clear();
  const int count = static_cast<int>(m_waypoints.size()) + 1; // the start is the first point
  auto point = [&](int k) -> Vec3 {
    // Past either end the curve needs one more control point: mirror the neighbour, so the path
    // leaves the start heading for the first waypoint and arrives at the end in a straight line.
    if (k < 0) {
      return count > 1 ? start * 2.0f - m_waypoints[0] : start;
    }
    if (k >= count) {
      const Vec3 last = m_waypoints.empty() ? start : m_waypoints.back();
      // Waypoints sit one below k, so the last but one is at count - 3: with 3 waypoints count is
      // 4 and the index 1.
      const Vec3 before = count > 2 ? m_waypoints[count - 3] : start;
      return last * 2.0f - before;
    }
    return k == 0 ? start : m_waypoints[k - 1];
  };

  m_samples.push_back(start);
  for (int i = 0; i + 1 < count; ++i) {
    const Vec3 p0 = point(i - 1);
    const Vec3 p1 = point(i);
    const Vec3 p2 = point(i + 1);
    const Vec3 p3 = point(i + 2);
    for (int s = 1; s < resolution; ++s) {
      m_samples.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(s) / resolution));
    }
    // Each waypoint itself, not the polynomial's rounding of it: the path passes through exactly.
    m_samples.push_back(p2);
  }

  float length = 0.0f;
  m_lengths.push_back(0.0f);
  for (size_t i = 1; i < m_samples.size(); ++i) {
    length += Distance(m_samples[i - 1], m_samples[i]);
    m_lengths.push_back(length);
  }
}

Vec3 CatmullRomPath::Evaluate(float progress) const
{
  if (m_samples.empty()) {
    return {};
  }
  const float total = m_lengths.back();
  if (progress >= 1.0f || total <= 0.0f) {
    return m_samples.back();
  }
  if (progress <= 0.0f) {
    return m_samples.front();
  }
  const float distance = progress * total;
  // Finds the first sample strictly beyond distance. m_lengths starts at 0 and distance is not
  // negative, so j is at least 1 and j - 1 is valid. With lengths 0, 2, 6 and progress 0.5,
  // distance is 3, j is 2 and f is 0.25.
  const size_t j =
      static_cast<size_t>(std::upper_bound(m_lengths.begin(), m_lengths.end(), distance) - m_lengths.begin());
  if (j >= m_samples.size()) {
    return m_samples.back();
  }
  const float span = m_lengths[j] - m_lengths[j - 1];
  const float f = span > 0.0f ? (distance - m_lengths[j - 1]) / span : 0.0f;
  return m_samples[j - 1] + (m_samples[j] - m_samples[j - 1]) * f;
}
