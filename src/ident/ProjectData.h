// The identification project: an ordered list of models (reference spectra)
// with the header fields the project file carries, and the operations that
// build it.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "ident/PixelData.h"

namespace zyrak::ident::DEZ {

inline constexpr int32_t kScoreSlots = 2048;

struct CProjectData {
  CProjectData() = default;
  CProjectData(const CProjectData& other) { *this = other; }
  CProjectData& operator=(const CProjectData& other);
  CProjectData(CProjectData&&) = default;
  CProjectData& operator=(CProjectData&&) = default;

  // Deletes every model; nModels = 0. Header fields and name stay.
  void Clear();
  // The first model of that name (exact, case-sensitive), or null.
  CPixelData* Find(std::string_view name);
  // The model at a list position, or null outside 0 .. nModels - 1.
  CPixelData* At(int32_t index);

  int32_t nHeaderA = 0;
  int32_t nModels = 0;
  int32_t nBaseModels = 0;
  int32_t nScoreSlots = 0;
  int32_t nHeaderB = 0;
  std::array<double, kScoreSlots> dScores{};
  std::string strName;
  std::list<std::unique_ptr<CPixelData>> lstModels;
};

// Starts a new, empty project called `name`. Returns 1.
int32_t NewProject(CProjectData& project, std::string_view name);

// Adds a model built from the grid and data (see CPixelData), or replaces the
// first model of that name in its list position when replace is non-zero.
// Returns the model count; -2 when the name exists and replace is 0, or when
// the grid holds no valid count (zero step, end before start, NaN, absurd).
int32_t AddModel(CProjectData& project, std::string_view name, double start, double end, double step,
                 int32_t tag, const double* data, int32_t replace);

// nModels, or -1 while nBaseModels < nModels and fewer than 20 models exist.
int32_t CompleteProject(const CProjectData& project);

}  // namespace zyrak::ident::DEZ
