// The comparison dump "ExcelData.txt": after a classification it holds the
// last model's values against the sample resampled onto that model's grid,
// one "%f \t%f\r\n" line per point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace zyrak::ident {

inline constexpr const char* kComparisonDumpName = "ExcelData.txt";

// Room PutFixed6 may need: "%f" of the largest double has 309 digits and 6
// decimals.
inline constexpr size_t kFixed6Room = 400;

// Writes v as printf's "%f" writes it (six decimals, correctly rounded, ties
// to even), the same text as std::to_chars with six fixed decimals, at out
// (kFixed6Room bytes at least); returns the end. Values from 1e-5 to 2^32 in
// size are converted by exact integer arithmetic on the value in millionths,
// the rest by std::to_chars.
char* PutFixed6(char* out, double v);
void AppendFixed6(std::string& text, double v);

// The dump's text for a model and a resampled sample of equal length.
std::string FormatComparisonDump(std::span<const double> model, std::span<const double> sample);

// Writes the dump and remembers what it wrote. A classification that gives
// the same values again finds the file already holding their text (it is read
// back and compared) and writes nothing. Otherwise the text is written over
// the file from its start, without truncating it first, and the file is cut
// only when it was longer; the model column is formatted again only when the
// model's values changed. Either way the file then holds exactly
// FormatComparisonDump(model, sample). A file that cannot be opened or
// written is left as it is: the dump is a by-product, the comparison does
// not fail.
class ComparisonDump {
 public:
  void Write(const std::filesystem::path& path, std::span<const double> model, std::span<const double> sample);

 private:
  bool FileHolds(const std::filesystem::path& path, const std::string& text);

  std::vector<double> model_, sample_;  // the values text_ was made from
  std::string modelCells_;              // the model column's texts, one after another
  std::vector<uint32_t> modelEnds_;     // where each of them ends in modelCells_
  std::string text_;
  std::string readBack_;
};

}  // namespace zyrak::ident
