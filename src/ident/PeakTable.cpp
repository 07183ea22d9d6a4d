/*
 * Peak tables move as a fixed 6016-byte little-endian image. SerializePeakTable writes the counts,
 * the noise and all 300 slots of each array. ParsePeakTable reads them back in the same order and
 * checks them. Load reads through ReadFileBytes, capped at the table size.
 */
#include "ident/PeakTable.h"

#include <algorithm>
#include <fstream>

#include "ident/ByteIo.h"
#include "ident/WorkFileOpen.h"

namespace zyrak::ident {

std::vector<uint8_t> SerializePeakTable(const PeakTable& table) {
  std::vector<uint8_t> out;
  out.reserve(kPeakTableFileSize);
  PutInt32(out, table.nPoints);
  PutInt32(out, table.nPeaks);
  PutDouble(out, table.dNoise);
  // All 300 slots are written whatever nPeaks is, so the size is always 4 + 4 + 8 + 300 * (4 + 8 +
  // 8) = 6016.
  for (int32_t v : table.nPos) PutInt32(out, v);
  for (double v : table.dHeight) PutDouble(out, v);
  for (double v : table.dProminence) PutDouble(out, v);
  return out;
}

std::optional<PeakTable> ParsePeakTable(std::span<const uint8_t> bytes) {
  if (bytes.size() != kPeakTableFileSize) return std::nullopt;
  ByteReader in(bytes);
  PeakTable t;
  t.nPoints = in.Int32();
  t.nPeaks = in.Int32();
  t.dNoise = in.Double();
  for (auto& v : t.nPos) v = in.Int32();
  for (auto& v : t.dHeight) v = in.Double();
  for (auto& v : t.dProminence) v = in.Double();
  if (!in.Ok() || t.nPoints < 1 || t.nPeaks < 0 || t.nPeaks > kMaxPeaks) return std::nullopt;
  for (int32_t k = 0; k < t.nPeaks; ++k)
    if (t.nPos[k] < 0 || t.nPos[k] >= t.nPoints) return std::nullopt;
  return t;
}

bool SavePeakTable(const std::filesystem::path& path, const PeakTable& table) {
  const auto bytes = SerializePeakTable(table);
  WorkFile f = OpenWorkFileForWriting(path);
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
  // fclose runs even when fwrite fell short, so the handle is always released, and a failure while
  // closing also counts as a failed save.
  return std::fclose(f.release()) == 0 && written;
}

std::optional<PeakTable> LoadPeakTable(const std::filesystem::path& path) {
  const auto bytes = ReadFileBytes(path, kPeakTableFileSize);
  if (!bytes) return std::nullopt;
  return ParsePeakTable(*bytes);
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::vector<uint8_t> bytes;
  char buf[65536];
  while (bytes.size() <= maxBytes) {
    f.read(buf, sizeof buf);
    const auto got = static_cast<std::size_t>(f.gcount());
    if (got == 0) break;
    // Each chunk is clipped so that bytes never exceeds maxBytes + 1; a 6017-byte peak-table file
    // then fails ParsePeakTable's exact-size test.
    bytes.insert(bytes.end(), buf, buf + std::min(got, maxBytes + 1 - bytes.size()));
  }
  if (f.bad()) return std::nullopt;
  return bytes;
}

}  // namespace zyrak::ident
