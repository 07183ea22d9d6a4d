// One spectrum on a uniform x grid: a model of the project, or the sample of
// a comparison. The field names are the ones the project file and the model
// exports are described with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace zyrak::ident::DEZ {

inline constexpr std::size_t kNameSize = 80;  // 79 characters and the NUL
// More points than this in one spectrum is taken as a corrupt grid, not data.
inline constexpr int32_t kMaxPoints = 1 << 24;

struct CPixelData {
  CPixelData() = default;
  // nPoints = (end - start) / step truncated, dEnd = start + step * nPoints;
  // the first nPoints values of data are kept. The grid must be valid
  // (PointCount >= 0).
  CPixelData(std::string_view name, double start, double end, double step, int32_t tag, const double* data);
  virtual ~CPixelData() = default;
  CPixelData(const CPixelData&) = default;
  CPixelData& operator=(const CPixelData&) = default;

  std::string_view Name() const { return {szName, strnlen(szName, kNameSize)}; }
  void SetName(std::string_view name);

  char szName[kNameSize] = {};
  std::vector<double> pData;
  double dStart = 0.0;
  double dEnd = 0.0;
  double dStep = 0.0;
  int32_t nPoints = 0;
  int32_t nTag = 0;

  // The comparison's normalising factor of pData, kept between comparisons so
  // that each one reads the values once (0 = not known yet). It is never kept
  // for a record whose data address was handed to a caller, who may change
  // the values without the library knowing.
  mutable double cachedFactor = 0.0;
  bool dataShared = false;
};

// Number of points a (start, end, step) grid holds, or -1 for a grid no
// spectrum can have: a non-finite count (zero step, NaN), a negative one, or
// more than kMaxPoints.
int32_t PointCount(double start, double end, double step);

// A name as it is stored: cut to 79 characters (and at an embedded NUL).
std::string_view StoredName(const char* name);

}  // namespace zyrak::ident::DEZ
