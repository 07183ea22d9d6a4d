/*
 * PointCount validates a grid and gives its point count; the constructor uses it to set nPoints
 * and a matching dEnd, and SetName keeps names inside the 79-character field.
 */
#include "ident/PixelData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zyrak::ident::DEZ {

int32_t PointCount(double start, double end, double step) {
  const double q = (end - start) / step;
  if (!std::isfinite(q)) return -1;
  const double t = std::trunc(q);
  if (t < 0.0 || t > kMaxPoints) return -1;  // -0.0 (a count in (-1, 0)) is 0
  return static_cast<int32_t>(t);
}

std::string_view StoredName(const char* name) {
  if (name == nullptr) return {};
  return {name, strnlen(name, kNameSize - 1)};
}

void CPixelData::SetName(std::string_view name) {
  // Clearing the whole field first leaves NULs after the name, so Name() stops there.
  std::memset(szName, 0, sizeof szName);
  std::memcpy(szName, name.data(), std::min(name.size(), kNameSize - 1));
}

CPixelData::CPixelData(std::string_view name, double start, double end, double step, int32_t tag,
                       const double* data)
    : dStart(start), dStep(step), nTag(tag) {
  SetName(name);
  nPoints = std::max(PointCount(start, end, step), 0);
  // dEnd is rebuilt from the count: start 400, end 410.5, step 2 gives nPoints 5 and dEnd 410.
  dEnd = start + step * nPoints;
  if (nPoints > 0) pData.assign(data, data + nPoints);
}

}  // namespace zyrak::ident::DEZ
