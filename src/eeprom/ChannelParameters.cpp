#include "eeprom/ChannelParameters.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/Library.h"
#include "core/Status.h"
#include "eeprom/ModelSections.h"
#include "eeprom/ParameterFile.h"

namespace zyrak {

using namespace eeprom;

namespace {
constexpr int32_t kMaxBadPixels = 63;

// Input modes whose pixel count readying doubled.
bool DoubledPixels(int32_t inputMode) {
  return inputMode == 14 || inputMode == 24 || inputMode == 25 || inputMode == 26;
}
// The section holding the model's time base: the one the table names for the
// type code; when the instrument's text has no such section (the table's
// names are not the factory's), the one section of the text that holds
// "inttime_base", if exactly one does. Codes outside the table have none.
std::string ModelSection(const ParameterFile& file, int32_t code) {
  std::string named = ModelSectionFor(code);
  if (named.empty() || file.HasSection(named)) return named;
  const std::vector<std::string> holding = file.SectionsHolding("inttime_base");
  return holding.size() == 1 ? holding.front() : named;
}

}  // namespace

int32_t LoadChannelParameters(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return status::kBadChannel;
  const size_t c = static_cast<size_t>(ch);
  if (lib.eeprom.badPixelsLoaded[c] == 1) return 1;
  ParameterFile file(lib, ch);
  if (file.Load() <= 0) return status::kFailed;

  ChannelRow& row = lib.channels[c];
  row.badPixelList[0] = 0;
  const int32_t x = file.Int("xaxis_data_reverse", "COMMON");
  row.xAxisReversed = x != 0 ? 1 : 0;
  const int32_t n = file.Int("bad_pixel_num", "BAD PIXEL");
  row.lowNoiseEnabled = file.Int("lnmode", "COMMON");
  row.detectorCode = file.Int("spectrometer_type", "SPECTROMETER");
  const uint32_t pixels = DoubledPixels(row.inputMode) ? row.pixelCount / 2 : row.pixelCount;

  // Every non-zero x-axis value reverses, as XAxisReversed says.
  uint32_t k = 0;
  if (n >= 1 && n <= kMaxBadPixels) {
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t v = static_cast<uint32_t>(file.Int("pixel_" + std::to_string(i), "BAD PIXEL"));
      const uint32_t candidate = x != 0 ? pixels - v - 1 : v;
      const auto kept = row.badPixelList.begin() + 1;
      if (std::find(kept, kept + k, candidate) == kept + k) row.badPixelList[1 + k++] = candidate;
    }
  }
  row.badPixelList[0] = k;
  std::sort(row.badPixelList.begin() + 1, row.badPixelList.begin() + 1 + k);
  lib.eeprom.badPixelsLoaded[c] = 1;
  return 1;
}

int32_t LoadTimeBase(Library& lib, int32_t ch) {
  if (!ValidChannel(ch)) return status::kBadChannel;
  const size_t c = static_cast<size_t>(ch);
  ChannelRow& row = lib.channels[c];
  if (lib.eeprom.timeBaseLoaded[c] == 1) return row.timeBase;
  ParameterFile file(lib, ch);
  if (file.Load() <= 0) return status::kFailed;

  const int32_t code = file.Int("spectrometer_type", "SPECTROMETER");
  const std::string section = ModelSection(file, code);
  int32_t base = file.Int("inttime_base", section);
  const int32_t unit = file.Int("inttime_unit", section);
  const int32_t ln = file.Int("lnmode", "COMMON");
  const int32_t r1 = file.Int("lnrow1", "COMMON");
  const int32_t r2 = file.Int("lnrow2", "COMMON");
  // Low-noise detectors: the time base follows from the rows that are summed.
  if ((code == 72 || code == 74 || code == 77 || code == 78) && ln == 1) {
    // Sum of r1+1 .. r2+1 in closed form: absurd rows must not become a
    // loop of billions of steps. The instrument's arithmetic is 32-bit, so
    // the sum and the product wrap as they would there.
    const int64_t a = static_cast<int64_t>(r1) + 1;
    const int64_t b = static_cast<int64_t>(r2) + 1;
    uint32_t s32 = 0;
    if (a <= b) {
      int64_t sum = a + b;
      int64_t terms = b - a + 1;
      (terms % 2 == 0 ? terms : sum) /= 2;  // one of the two is even
      s32 = static_cast<uint32_t>(static_cast<uint64_t>(sum) * static_cast<uint64_t>(terms));
    }
    const auto product = static_cast<int32_t>(4206u * s32);
    base = static_cast<int32_t>(60000u + static_cast<uint32_t>(product / 70));
  }
  row.timeBase = base;
  row.timeBaseUnit = unit;
  lib.eeprom.timeBaseLoaded[c] = 1;
  return row.timeBase;
}

}  // namespace zyrak
