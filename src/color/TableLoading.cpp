#include "color/TableLoading.h"

#include <array>

#include "color/ColorTableFile.h"

namespace zyrak::color {

namespace {

// CIE white points of A, B, C, D65 and E for the 2° and the 10° observer.
constexpr std::array<std::array<double, 4>, 5> kWhitePoints{{
    {0.44757, 0.40745, 0.4512, 0.4059},
    {0.34842, 0.35161, 0.3498, 0.3527},
    {0.31006, 0.31616, 0.3104, 0.3191},
    {0.3127, 0.3291, 0.3138, 0.331},
    {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0},
}};

}  // namespace

void SetWhitePoint(ColorState& state, uint32_t illuminant, int32_t observer) {
  if (illuminant >= kWhitePoints.size() || (observer != 0 && observer != 1)) return;
  state.xw = kWhitePoints[illuminant][observer * 2];
  state.yw = kWhitePoints[illuminant][observer * 2 + 1];
}

void LoadColorTables(ColorState& state, Ui& ui, const std::string& path, int32_t mode,
                     uint32_t illuminant, int32_t observer) {
  if (observer == 0 || observer == 1) {
    if (!ReadTableBlock(path, observer == 0 ? kObserver2Block : kObserver10Block, state.observer.data())) {
      ui.Message(kCannotOpenMessage);
      return;
    }
  }
  // W is rebuilt from the plain observer table every time rather than
  // multiplied in place: with an observer value that reads nothing, the
  // illuminant would otherwise be applied again on every call.
  state.weights = state.observer;

  if (illuminant <= 3) {
    const TableBlock block = illuminant <= 1 ? kIlluminantABlock : kIlluminantD65Block;
    if (!ReadTableBlock(path, block, state.illuminant.data())) ui.Message(kCannotOpenMessage);
  } else if (illuminant == 4) {
    state.illuminant.fill(1.0);
  }

  if (mode == 0) {
    for (int k = 0; k < kTableRows; ++k) {
      const double s = state.illuminant[k + kTableFirstNm - kIlluminantFirstNm];
      for (int c = 0; c < 3; ++c) state.weights[k * 3 + c] *= s;
    }
  }

  const bool ok = ReadTableBlock(path, kPhotopicBlock, state.photopic.data()) &&
                  ReadTableBlock(path, kScotopicBlock, state.scotopic.data()) &&
                  ReadTableBlock(path, kSamplesBlock, state.samples.data()) &&
                  ReadTableBlock(path, observer == 0 ? kLocus2Block : kLocus10Block, state.locus.data());
  if (!ok) ui.Message(kCannotOpenMessage);
}

}  // namespace zyrak::color
