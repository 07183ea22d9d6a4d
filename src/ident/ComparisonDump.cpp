#include "ident/ComparisonDump.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/FileHandle.h"

namespace zyrak::ident {

namespace {

// The exact product a * 1e6 as hi + lo (Dekker's two-product; 1e6 needs only
// 20 bits, so it is its own upper half and the split of a suffices).
void TimesMillion(double a, double& hi, double& lo) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double t = kSplit * a;
  const double aHigh = t - (t - a);
  const double aLow = a - aHigh;
  hi = a * 1e6;
  lo = (aHigh * 1e6 - hi) + aLow * 1e6;
}

// |v| in [1e-5, 2^32): the value in millionths, rounded as printf rounds
// the exact binary value (to nearest, ties to even). x = hi + lo exactly; f is
// hi rounded to a whole number, so x lies within about half a unit of f and
// the question is only on which side of f +- 0.5 it falls. d - 0.5 and
// d + 0.5 are exact (|d| <= 0.5 in steps no finer than 2^-52), and the sign
// of a rounded sum is the sign of the exact sum, so the comparisons are exact.
uint64_t Millionths(double a) {
  double hi, lo;
  TimesMillion(a, hi, lo);
  constexpr double kRound = 0x1p52;  // hi < 2^52: adding and subtracting rounds to a whole number
  const double f = (hi + kRound) - kRound;
  const double d = hi - f;
  auto n = static_cast<uint64_t>(f);
  const double above = (d - 0.5) + lo;  // sign of x - (f + 0.5)
  const double below = (d + 0.5) + lo;  // sign of x - (f - 0.5)
  if (above > 0.0 || (above == 0.0 && (n & 1u) != 0)) {
    ++n;
  } else if (below < 0.0 || (below == 0.0 && (n & 1u) != 0)) {
    --n;
  }
  return n;
}

}  // namespace

char* PutFixed6(char* out, double v) {
  const double a = std::fabs(v);
  if (!(a >= 1e-5 && a < 0x1p32)) {
    // Zero, tiny, huge, infinite and NaN values take the general route.
    return std::to_chars(out, out + kFixed6Room, v, std::chars_format::fixed, 6).ptr;
  }
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const uint64_t n = Millionths(a);
  uint64_t whole = n / 1000000;
  const auto fraction = static_cast<uint32_t>(n % 1000000);
  // Straight into out, right to left from the known end (whole < 2^32: at
  // most ten digits).
  int wholeDigits = 1;
  for (uint64_t limit = 10; wholeDigits < 10 && whole >= limit; limit *= 10) ++wholeDigits;
  char* p = out;
  if (std::signbit(v)) *p++ = '-';
  char* const end = p + wholeDigits + 7;
  char* q = end;
  const uint32_t high = fraction / 10000, low = fraction % 10000;
  std::memcpy(q - 2, kPairs + 2 * (low % 100), 2);
  std::memcpy(q - 4, kPairs + 2 * (low / 100), 2);
  std::memcpy(q - 6, kPairs + 2 * high, 2);
  q -= 6;
  *--q = '.';
  while (whole >= 100) {
    q -= 2;
    std::memcpy(q, kPairs + 2 * (whole % 100), 2);
    whole /= 100;
  }
  if (whole >= 10) {
    q -= 2;
    std::memcpy(q, kPairs + 2 * whole, 2);
  } else {
    *--q = static_cast<char>('0' + whole);
  }
  return end;
}

void AppendFixed6(std::string& text, double v) {
  char buf[kFixed6Room];
  text.append(buf, PutFixed6(buf, v));
}

std::string FormatComparisonDump(std::span<const double> model, std::span<const double> sample) {
  std::string text;
  text.reserve(model.size() * 24);
  for (std::size_t i = 0; i < model.size(); ++i) {
    AppendFixed6(text, model[i]);
    text += " \t";
    AppendFixed6(text, sample[i]);
    text += "\r\n";
  }
  return text;
}

namespace {

// Model cells up to this long are copied with one fixed-size copy.
constexpr uint32_t kShortCell = 32;

bool SameValues(const std::vector<double>& kept, std::span<const double> now) {
  return kept.size() == now.size() && std::memcmp(kept.data(), now.data(), now.size_bytes()) == 0;
}

}  // namespace

bool ComparisonDump::FileHolds(const std::filesystem::path& path, const std::string& text) {
  FileHandle file(path, FileHandle::Mode::ReadNoFollow);
  const auto stamp = file.Stamp();
  if (!stamp || !stamp->regular || static_cast<size_t>(stamp->size) != text.size()) return false;
  readBack_.resize(text.size() + 1);  // one byte more shows a file that grew meanwhile
  const auto got = file.ReadUpTo(reinterpret_cast<uint8_t*>(readBack_.data()), readBack_.size());
  return got && *got == text.size() && std::memcmp(readBack_.data(), text.data(), text.size()) == 0;
}

void ComparisonDump::Write(const std::filesystem::path& path, std::span<const double> model,
                           std::span<const double> sample) {
  const bool sameModel = SameValues(model_, model);
  if (sameModel && SameValues(sample_, sample) && !text_.empty() && FileHolds(path, text_)) return;

  if (!sameModel) {
    model_.assign(model.begin(), model.end());
    modelCells_.clear();
    modelEnds_.clear();
    for (double v : model) {
      AppendFixed6(modelCells_, v);
      modelEnds_.push_back(static_cast<uint32_t>(modelCells_.size()));
    }
    modelCells_.append(kShortCell, '\0');
  }
  sample_.assign(sample.begin(), sample.end());
  // Written straight into the buffer: room for the whole model column and
  // for a line's sample cell and separators is made before each line.
  text_.resize(std::max(text_.capacity(), modelCells_.size() + model.size() * 24 + kFixed6Room + 4));
  size_t used = 0;
  uint32_t from = 0;
  for (std::size_t i = 0; i < model.size(); ++i) {
    const uint32_t cell = modelEnds_[i] - from;
    if (text_.size() - used < cell + kFixed6Room + 4) text_.resize(2 * text_.size() + cell + kFixed6Room + 4);
    char* p = text_.data() + used;
    // A fixed-size copy where the cell is short; modelCells_ has room after
    // its last cell for that.
    if (cell <= kShortCell) {
      std::memcpy(p, modelCells_.data() + from, kShortCell);
    } else {
      std::memcpy(p, modelCells_.data() + from, cell);
    }
    from = modelEnds_[i];
    p += cell;
    *p++ = ' ';
    *p++ = '\t';
    p = PutFixed6(p, sample[i]);
    *p++ = '\r';
    *p++ = '\n';
    used = static_cast<size_t>(p - text_.data());
  }
  text_.resize(used);

  FileHandle file(path, FileHandle::Mode::WriteNoFollow);
  if (!file.IsOpen()) return;
  const auto stamp = file.Stamp();
  const bool ok = stamp && file.WriteAt(0, text_.data(), text_.size()) &&
                  (static_cast<size_t>(stamp->size) <= text_.size() ||
                   file.Truncate(static_cast<int64_t>(text_.size())));
  // After a failed write the file is not known to hold text_: the next call
  // with the same values writes it again (FileHolds reads it back anyway).
  if (!ok) text_.clear();
}

}  // namespace zyrak::ident
