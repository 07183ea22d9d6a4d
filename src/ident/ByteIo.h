// Little-endian fields of the project and peak-table files. The files are
// exchanged with the Windows original, so the byte order is fixed here and
// never taken from the host.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace zyrak::ident {

inline void PutInt32(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(u >> (8 * b)));
}

inline void PutDouble(std::vector<uint8_t>& out, double v) {
  const auto u = std::bit_cast<uint64_t>(v);
  for (int b = 0; b < 8; ++b) out.push_back(static_cast<uint8_t>(u >> (8 * b)));
}

// A fixed text field: the text, a NUL and zeros up to `size` bytes. Longer
// text is cut so that the NUL always fits.
inline void PutText(std::vector<uint8_t>& out, const char* text, std::size_t size) {
  const std::size_t len = text == nullptr ? 0 : strnlen(text, size - 1);
  out.insert(out.end(), text, text + len);
  out.insert(out.end(), size - len, uint8_t{0});
}

// Reads fields from a byte span, refusing (and remembering the refusal) rather
// than reading past its end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  int32_t Int32() {
    uint32_t u = 0;
    if (Take(4))
      for (int b = 0; b < 4; ++b) u |= static_cast<uint32_t>(bytes_[pos_ - 4 + b]) << (8 * b);
    return static_cast<int32_t>(u);
  }

  double Double() {
    uint64_t u = 0;
    if (Take(8))
      for (int b = 0; b < 8; ++b) u |= static_cast<uint64_t>(bytes_[pos_ - 8 + b]) << (8 * b);
    return std::bit_cast<double>(u);
  }

  // A fixed text field that must hold its NUL; false (and the reader fails)
  // when it has none, so an unterminated name never reaches the strings.
  bool Text(char* dst, std::size_t size) {
    if (!Take(size)) return false;
    const auto* field = reinterpret_cast<const char*>(bytes_.data() + pos_ - size);
    if (memchr(field, 0, size) == nullptr) return ok_ = false;
    std::memcpy(dst, field, size);
    return true;
  }

  std::span<const uint8_t> Bytes(std::size_t size) {
    if (!Take(size)) return {};
    return bytes_.subspan(pos_ - size, size);
  }

 private:
  bool Take(std::size_t size) {
    if (!ok_ || Remaining() < size) return ok_ = false;
    pos_ += size;
    return true;
  }

  std::span<const uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace zyrak::ident
