// In-place smoothing of a spectrum: moving average, Fourier low-pass with a
// linear taper, and fixed-table Savitzky-Golay.
#pragma once

#include <cstdint>
#include <span>

namespace zyrak::dsp {

enum SmoothingMethod : int32_t {
  kMovingAverage = 0,
  kFourierLowPass = 1,
  kSavitzkyGolayTable = 2,
};

// Each point i with h <= i < n - h becomes the mean of data[i-h .. i+h]
// (summed in ascending index order); the first and last h points keep their
// values. h < 1, or n <= 2h, leaves the data unchanged.
void MovingAverage(std::span<double> data, int32_t h);

// Low-pass in the Fourier domain: the bins around the middle of the
// transform (the highest frequencies) are tapered linearly over a width that
// grows with `percent` (1..100); the DC bin is never touched. Only counts that
// are a power of two and at least 64 are smoothed (smaller ones would taper
// past the array); any other count, or percent < 1, leaves the data unchanged.
void FourierLowPass(std::span<double> data, int32_t percent);

// Savitzky-Golay quadratic smoothing with the classic fixed weights for
// 2w + 1 points, w = 2..5; the first and last w points keep their values.
// Any other w, or n <= 2w, leaves the data unchanged.
void SavitzkyGolayTable(std::span<double> data, int32_t w);

// The smoothing export: the parameter is clamped to 0..100, then the method
// chosen (0, 1, 2 as above; any other method does nothing). Always 1.
int32_t Smooth(int32_t method, int32_t parameter, std::span<double> data);

}  // namespace zyrak::dsp
