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

// The stamp of the equal-energy illuminant, which comes from no file
// (generation 0 is never a file's).
constexpr uint64_t kEqualEnergy = 1;

// Puts one block of the file into `out` unless `held` says out already holds
// it. False when there is no file or it is too short for the block; out and
// held are then as they were.
bool LoadBlock(const ColorTableImage* file, TableBlock block, uint64_t& held, double* out) {
  if (file == nullptr) return false;
  const uint64_t stamp = (file->Generation() << 20) | static_cast<uint64_t>(block.offset);
  if (held == stamp) return true;
  if (!file->Read(block.offset, block.count, out)) return false;
  held = stamp;
  return true;
}

}  // namespace

void SetWhitePoint(ColorState& state, uint32_t illuminant, int32_t observer) {
  if (illuminant >= kWhitePoints.size() || (observer != 0 && observer != 1)) return;
  state.xw = kWhitePoints[illuminant][observer * 2];
  state.yw = kWhitePoints[illuminant][observer * 2 + 1];
}

void LoadColorTables(ColorState& state, Ui& ui, const std::string& path, int32_t mode,
                     uint32_t illuminant, int32_t observer) {
  const ColorTableImage* file = state.tableFile.Current(path);
  LoadedTables& held = state.loaded;
  if (observer == 0 || observer == 1) {
    if (!LoadBlock(file, observer == 0 ? kObserver2Block : kObserver10Block, held.observer, state.observer.data())) {
      ui.Message(kCannotOpenMessage);
      return;
    }
  }

  if (illuminant <= 3) {
    const TableBlock block = illuminant <= 1 ? kIlluminantABlock : kIlluminantD65Block;
    if (!LoadBlock(file, block, held.illuminant, state.illuminant.data())) ui.Message(kCannotOpenMessage);
  } else if (illuminant == 4 && held.illuminant != kEqualEnergy) {
    state.illuminant.fill(1.0);
    held.illuminant = kEqualEnergy;
  }

  // W is rebuilt from the plain observer table rather than multiplied in
  // place: with an observer value that reads nothing, the illuminant would
  // otherwise be applied again on every call. It is rebuilt only when the
  // tables it comes from are not the ones it was built from (or unknown).
  const bool withIlluminant = mode == 0;
  const bool current = held.observer != 0 && held.weightsObserver == held.observer &&
                       held.weightsWithIlluminant == withIlluminant &&
                       (!withIlluminant || (held.illuminant != 0 && held.weightsIlluminant == held.illuminant));
  if (!current) {
    state.weights = state.observer;
    if (withIlluminant) {
      for (int k = 0; k < kTableRows; ++k) {
        const double s = state.illuminant[k + kTableFirstNm - kIlluminantFirstNm];
        for (int c = 0; c < 3; ++c) state.weights[k * 3 + c] *= s;
      }
    }
    held.weightsObserver = held.observer;
    held.weightsIlluminant = withIlluminant ? held.illuminant : 0;
    held.weightsWithIlluminant = withIlluminant;
  }

  const bool ok = LoadBlock(file, kPhotopicBlock, held.photopic, state.photopic.data()) &&
                  LoadBlock(file, kScotopicBlock, held.scotopic, state.scotopic.data()) &&
                  LoadBlock(file, kSamplesBlock, held.samples, state.samples.data()) &&
                  LoadBlock(file, observer == 0 ? kLocus2Block : kLocus10Block, held.locus, state.locus.data());
  if (!ok) ui.Message(kCannotOpenMessage);
}

}  // namespace zyrak::color
