// A peak table: the calibration of one material, or the peaks of a sample.
// The same layout is stored in "ModelCal.zrk" (6016 bytes, little-endian).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace zyrak::ident {

inline constexpr int32_t kMaxPeaks = 300;
inline constexpr std::size_t kPeakTableFileSize = 6016;
inline constexpr const char* kPeakTableFileName = "ModelCal.zrk";

struct PeakTable {
  int32_t nPoints = 0;
  int32_t nPeaks = 0;
  double dNoise = 0.0;
  std::array<int32_t, kMaxPeaks> nPos{};
  std::array<double, kMaxPeaks> dHeight{};
  std::array<double, kMaxPeaks> dProminence{};
};

std::vector<uint8_t> SerializePeakTable(const PeakTable& table);

// The table in the bytes, or nothing when they are not one: a size other than
// 6016, nPeaks outside 0..300, a length below 1, or a peak position outside
// the spectrum. A file is often passed around, so nothing in it is trusted.
std::optional<PeakTable> ParsePeakTable(std::span<const uint8_t> bytes);

// False when the file cannot be written completely.
bool SavePeakTable(const std::filesystem::path& path, const PeakTable& table);
// Nothing when the file cannot be read or is not a peak table.
std::optional<PeakTable> LoadPeakTable(const std::filesystem::path& path);

// Whole file into memory, at most maxBytes (+1, so that a longer file shows);
// nothing when it cannot be opened.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace zyrak::ident
