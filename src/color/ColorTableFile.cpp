#include "color/ColorTableFile.h"

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/ModulePath.h"

#ifndef ZYRAK_DATA_INSTALL_DIR
#define ZYRAK_DATA_INSTALL_DIR "/usr/local/share/zyrakusb"
#endif
// The data directory seen from the directory the library is installed in.
#ifndef ZYRAK_DATA_FROM_LIBRARY_DIR
#define ZYRAK_DATA_FROM_LIBRARY_DIR "../share/zyrakusb"
#endif

namespace zyrak::color {

namespace {

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

// One path for every host: the bytes are assembled in file order, so the
// code the tests run is the code a big-endian host runs (compilers make this
// a plain load where the host is little-endian), and `bytes` needs no alignment.
void DecodeLittleEndianDoubles(const uint8_t* bytes, int32_t count, double* out) {
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* p = bytes + static_cast<size_t>(i) * 8;
    uint64_t bits = 0;
    for (int b = 7; b >= 0; --b) bits = (bits << 8) | p[b];
    out[i] = std::bit_cast<double>(bits);
  }
}

std::string FindColorTable() {
  if (IsFile(kColorTableName)) return kColorTableName;
  if (const char* dir = std::getenv("ZYRAK_DATA_DIR"); dir != nullptr && *dir != '\0') {
    const auto p = std::filesystem::path(dir) / kColorTableName;
    if (IsFile(p)) return p.string();
  }
  // An installed tree may have been installed under any prefix or moved: the
  // table is looked for relative to where this library really is (links
  // resolved, so a link to it from elsewhere, e.g. in the Python package,
  // still leads to the real installation) before the configured directory.
  if (const auto library = ModuleHolding(reinterpret_cast<const void*>(&FindColorTable))) {
    const auto p = library->parent_path() / ZYRAK_DATA_FROM_LIBRARY_DIR / kColorTableName;
    if (IsFile(p)) return p.lexically_normal().string();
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
