// The process-wide colour state: sampling grid, tables read from the colour
// table file, white point and every result of the last colour calculation.
// One set for the whole process, written by the colour calculation and the
// power functions, read by the getters. Zeros until the first call fills it.
#pragma once

#include <array>
#include <cstdint>

#include "color/ColorTableCache.h"

namespace zyrak::color {

// Table geometry shared by the file, the state and the algorithms.
inline constexpr int kTableFirstNm = 360;  // colour-matching functions, loci, V(λ), samples
inline constexpr int kTableRows = 471;     // 360..830 nm at 1 nm
inline constexpr int kIlluminantFirstNm = 300;
inline constexpr int kIlluminantRows = 531;  // 300..830 nm at 1 nm
inline constexpr int kScotopicFirstNm = 380;
inline constexpr int kScotopicRows = 401;  // 380..780 nm at 1 nm
inline constexpr int kSampleCount = 15;    // test-colour samples in the file (14 used)
inline constexpr int kSpecialIndices = 14;

struct ColorResults {
  double X = 0, Y = 0, Z = 0;
  double x = 0, y = 0, z = 0;
  double u = 0, v = 0;            // CIE 1960 UCS
  double uPrime = 0, vPrime = 0;  // CIE 1976 UCS
  double labL = 0, labA = 0, labB = 0;
  double luvL = 0, luvU = 0, luvV = 0;
  double lchL = 0, lchC = 0, lchH = 0;  // h in radians, -pi..pi
  double hunterL = 0, hunterA = 0, hunterB = 0;
  double cct = 0;
  double ra = 0;
  std::array<double, kSpecialIndices> ri{};  // R1..R14
  double peakWavelength = 0;
  double fwhm = 0;
  double purity = 0;  // written by the dominant-wavelength search
};

struct ColorState {
  // Sampling of the last spectrum: point count, first wavelength and step (nm).
  int32_t pointCount = 0;
  double start = 0;
  double step = 0;

  // Tables from the colour table file; a block that could not be read keeps
  // what it held. Only the table loading (and the power functions' first
  // read of V(λ) / V′(λ)) write them, keeping `loaded` in step.
  std::array<double, kTableRows * 3> observer{};  // x̄ ȳ z̄ of the last observer read
  std::array<double, kTableRows * 2> locus{};     // spectral locus (x, y)
  std::array<double, kIlluminantRows> illuminant{};
  std::array<double, kTableRows> photopic{};        // V(λ)
  std::array<double, kScotopicRows> scotopic{};     // V′(λ)
  std::array<double, kTableRows * kSampleCount> samples{};  // test-colour-sample reflectances
  // Weighting table: observer × illuminant for reflectance, the observer alone
  // for emission.
  std::array<double, kTableRows * 3> weights{};

  double Xn = 0, Yn = 0, Zn = 0;  // white tristimulus (sums of the weights)
  double xw = 0, yw = 0;          // white-point chromaticity

  ColorResults result;

  // Purple-line point of the last complementary-wavelength search.
  double xp = 0, yp = 0;

  // Planckian radiator at the last correlated colour temperature, 300..830 nm.
  std::array<double, kIlluminantRows> reference{};

  // The decoded table file, and which of its blocks the arrays above hold.
  ColorTableCache tableFile;
  LoadedTables loaded;
};

}  // namespace zyrak::color
