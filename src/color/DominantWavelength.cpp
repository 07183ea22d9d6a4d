/*
 * Walks the locus table segment by segment, meeting each with the line from the white point
 * through the colour. A crossing that has the colour between it and white gives the dominant
 * wavelength. Otherwise the purple line joining the first and last rows is met and its point is
 * kept. The first locus crossing then gives the complementary wavelength, with purity measured to
 * the purple point.
 */
#include "color/DominantWavelength.h"

#include <cmath>
#include <optional>

namespace zyrak::color {

namespace {

constexpr double kEps = 1e-8;

struct Point {
  double x, y;
};

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Crossing {
  Point at;
  double fraction;  // from p1 towards p2
};

// Where the line through w and s meets the segment p1..p2 (ends included).
std::optional<Crossing> Intersect(Point w, Point s, Point p1, Point p2) {
  // A colour straight above or below the white point has no slope, so every call returns nothing
  // and the function ends at 0.
  if (std::fabs(w.x - s.x) <= kEps) return std::nullopt;
  const double m1 = (w.y - s.y) / (w.x - s.x);
  if (std::fabs(p1.x - p2.x) < kEps) return std::nullopt;
  const double m2 = (p1.y - p2.y) / (p1.x - p2.x);
  if (std::fabs(m1 - m2) < kEps) return std::nullopt;
  const double b1 = w.y - m1 * w.x;
  const double b2 = p1.y - m2 * p1.x;
  const Point i{(b2 - b1) / (m1 - m2), (m1 * b2 - m2 * b1) / (m1 - m2)};
  if (i.x < std::fmin(p1.x, p2.x) || i.x > std::fmax(p1.x, p2.x)) return std::nullopt;
  // Rows are 1 nm apart, so a crossing 40% of the way along segment k adds k + 0.4 nm to the first
  // row's wavelength.
  return Crossing{i, Distance(i, p1) / Distance(p2, p1)};
}

bool Between(double a, double mid, double b) { return (a <= mid && mid <= b) || (b <= mid && mid <= a); }

}  // namespace

double DominantWavelength(ColorState& state) {
  const Point w{state.xw, state.yw};
  const Point s{state.result.x, state.result.y};
  auto locus = [&](int k) { return Point{state.locus[k * 2], state.locus[k * 2 + 1]}; };

  for (int k = 0; k + 1 < kTableRows; ++k) {
    const auto c = Intersect(w, s, locus(k), locus(k + 1));
    if (!c) continue;
    const double reach = Distance(c->at, w);
    if (reach >= kEps) state.result.purity = Distance(s, w) / reach;
    if (Between(w.x, s.x, c->at.x)) return kTableFirstNm + k + c->fraction;
  }

  if (const auto purple = Intersect(w, s, locus(0), locus(kTableRows - 1))) {
    state.xp = purple->at.x;
    state.yp = purple->at.y;
  }

  const Point p{state.xp, state.yp};
  for (int k = 0; k + 1 < kTableRows; ++k) {
    const auto c = Intersect(w, s, locus(k), locus(k + 1));
    if (!c) continue;
    const double reach = Distance(p, w);
    if (reach < kEps) continue;
    state.result.purity = Distance(s, w) / reach;
    return kTableFirstNm + k + c->fraction;
  }
  return 0;
}

}  // namespace zyrak::color
