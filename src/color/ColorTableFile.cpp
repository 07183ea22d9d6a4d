#include "color/ColorTableFile.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#ifndef ZYRAK_DATA_INSTALL_DIR
#define ZYRAK_DATA_INSTALL_DIR "/usr/local/share/zyrakusb"
#endif

namespace zyrak::color {

namespace {

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

void DecodeLittleEndianDoubles(const uint8_t* bytes, int32_t count, double* out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, bytes, static_cast<size_t>(count) * 8);
  } else {
    for (int32_t i = 0; i < count; ++i) {
      uint64_t bits = 0;
      for (int b = 7; b >= 0; --b) bits = (bits << 8) | bytes[static_cast<size_t>(i) * 8 + b];
      out[i] = std::bit_cast<double>(bits);
    }
  }
}

std::string FindColorTable() {
  if (IsFile(kColorTableName)) return kColorTableName;
  if (const char* dir = std::getenv("ZYRAK_DATA_DIR"); dir != nullptr && *dir != '\0') {
    const auto p = std::filesystem::path(dir) / kColorTableName;
    if (IsFile(p)) return p.string();
  }
  const auto installed = std::filesystem::path(ZYRAK_DATA_INSTALL_DIR) / kColorTableName;
  if (IsFile(installed)) return installed.string();
  return kColorTableName;
}

bool ReadTableBlock(const std::string& path, TableBlock block, double* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const size_t bytes = static_cast<size_t>(block.count) * 8;
  std::vector<uint8_t> raw(bytes);
  in.seekg(block.offset);
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(bytes));
  if (!in || static_cast<size_t>(in.gcount()) != bytes) return false;
  DecodeLittleEndianDoubles(raw.data(), block.count, out);
  return true;
}

}  // namespace zyrak::color
