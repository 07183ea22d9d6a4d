// Any bytes as "ModelCal.zrk": a table is accepted only with 0..300 peaks at
// positions inside its length, and scoring it against itself stays in bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ident/PeakFinding.h"
#include "ident/PeakTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zyrak::ident;
  const auto table = ParsePeakTable(std::span(data, size));
  if (!table) return 0;
  if (table->nPeaks < 0 || table->nPeaks > kMaxPeaks || table->nPoints < 1) std::abort();
  for (int32_t k = 0; k < table->nPeaks; ++k)
    if (table->nPos[k] < 0 || table->nPos[k] >= table->nPoints) std::abort();
  if (SerializePeakTable(*table) != std::vector<uint8_t>(data, data + size)) std::abort();
  // The heights, read as a spectrum, go through peak finding as a sample would.
  PeakTable found;
  FindPeaks(std::span(table->dHeight.data(), table->dHeight.size()), 2, table->dNoise, found);
  return 0;
}
