// The comparison dump "ExcelData.txt": after a classification it holds the
// last model's values against the sample resampled onto that model's grid,
// one "%f \t%f\r\n" line per point.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace zyrak::ident {

inline constexpr const char* kComparisonDumpName = "ExcelData.txt";

// The dump's text for a model and a resampled sample of equal length.
std::string FormatComparisonDump(std::span<const double> model, std::span<const double> sample);

// Replaces the file at `path` with that text; a file that cannot be opened is
// left as it is (the dump is a by-product, the comparison does not fail).
void WriteComparisonDump(const std::filesystem::path& path, std::span<const double> model,
                         std::span<const double> sample);

}  // namespace zyrak::ident
