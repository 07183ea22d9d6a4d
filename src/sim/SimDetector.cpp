#include "sim/SimDetector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "sim/LightSources.h"
#include "sim/SimFirmware.h"
#include "sim/SimMemory.h"

namespace zyrak::sim {

namespace {

constexpr uint16_t kReference = 100;  // the reference reading of the two-word formats

bool IsWide(int32_t m) { return m == 11 || m == 15 || m == 16 || m == 17; }

uint16_t Not(uint32_t v) { return static_cast<uint16_t>(~v); }

// Writes 16-bit words into a frame of fixed size, zero-filled first; words
// past its end are lost.
class FrameWriter {
 public:
  explicit FrameWriter(std::span<uint8_t> bytes) : bytes_(bytes) { std::fill(bytes_.begin(), bytes_.end(), uint8_t{0}); }
  bool Put(uint64_t byteOffset, uint32_t word) {
    if (byteOffset + 1 >= bytes_.size()) return false;
    bytes_[byteOffset] = static_cast<uint8_t>(word);
    bytes_[byteOffset + 1] = static_cast<uint8_t>(word >> 8);
    return true;
  }
  // Whether `words` words from byte 0 all fit.
  bool Holds(uint64_t words) const { return 2 * words <= bytes_.size(); }
  uint8_t* data() { return bytes_.data(); }

 private:
  std::span<uint8_t> bytes_;
};

// One word per value from byte 0, `word(x)` each, where every value fits:
// a plain loop without a bounds test per value.
template <class Word>
void PutEach(FrameWriter& w, std::span<const uint16_t> v, std::vector<int32_t>& meant, Word word) {
  if (!w.Holds(v.size())) {
    for (uint64_t i = 0; i < v.size(); ++i) meant[i] = w.Put(2 * i, word(v[i])) ? v[i] : -1;
    return;
  }
  uint8_t* b = w.data();
  for (size_t i = 0; i < v.size(); ++i) {
    const auto x = static_cast<uint16_t>(word(v[i]));
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(b + 2 * i, &x, 2);
    } else {
      b[2 * i] = static_cast<uint8_t>(x);
      b[2 * i + 1] = static_cast<uint8_t>(x >> 8);
    }
  }
  for (size_t i = 0; i < v.size(); ++i) meant[i] = v[i];
}

// Timing mode 7 (UsbType 2, modes 2 and 4): every output position is carried
// by `iterations` pairs of readings; the pair is the value plus and minus a
// small spread, so the mean is exact and both readings matter.
void PackTimingMode7(FrameWriter& w, uint32_t n, int32_t m, std::span<const uint16_t> v, std::vector<int32_t>& meant) {
  const uint64_t b = m == 4 ? n / 128 : n / 64;
  const uint64_t iterations = m == 4 ? 61 : 29;
  for (uint64_t k = 0; k < n; ++k) w.Put(2 * k, Not(kReference) ^ 0x8000u);
  for (uint64_t q = 0; q < v.size(); ++q) {
    const uint32_t x = v[q];
    const uint32_t d = std::min<uint32_t>({x, 0xFFFFu - x, 3});
    bool ok = true;
    for (uint64_t s = 0; s < iterations; ++s) {
      ok &= w.Put(8 * b + 2 * q + 4 * b * s, Not(x + d) ^ 0x8000u);
      ok &= w.Put(10 * b + 2 * q + 4 * b * s, Not(x - d) ^ 0x8000u);
    }
    meant[q] = ok ? static_cast<int32_t>(x) : -1;
  }
}

void PackWide(FrameWriter& w, uint32_t n, int32_t m, std::span<const uint16_t> v, std::vector<int32_t>& meant) {
  for (uint64_t k = 0; k < 6; ++k) w.Put(2 * k, 0xA5A5);  // header: nothing the host reads
  uint64_t i = 0;
  for (uint64_t g = 0; i < v.size(); ++g) {
    const uint64_t at = 12 + 6 * g;
    w.Put(at + 2, 0x5A5A);  // the group's middle word carries nothing we decode
    if (m == 11 || m == 15) {
      meant[i] = w.Put(at, v[i]) ? v[i] : -1;
      ++i;
      if (i < v.size()) {
        meant[i] = w.Put(at + 4, v[i]) ? v[i] : -1;
        ++i;
      }
    } else {
      meant[i] = w.Put(m == 16 ? at + 4 : at, v[i]) ? v[i] : -1;
      ++i;
    }
  }
  (void)n;
}

void PackType2(FrameWriter& w, uint32_t n, int32_t m, std::span<const uint16_t> v, std::vector<int32_t>& meant) {
  const uint64_t half = n / 2;
  auto each = [&](auto word) { PutEach(w, v, meant, word); };
  // Two-word groups (a at byte 4i, b at 4i + 2).
  auto pairs = [&](auto a, auto b) {
    for (uint64_t i = 0; i < v.size(); ++i) {
      const bool ok = w.Put(4 * i, a(v[i])) && w.Put(4 * i + 2, b(v[i]));
      meant[i] = ok ? v[i] : -1;
    }
  };
  auto ref = [](uint32_t) { return uint32_t{kReference} << 2; };
  switch (m) {
    case 0: return each([](uint32_t x) { return Not(x); });
    case 1: return each([](uint32_t x) { return x ^ 0x8000u; });
    case 2: case 12: case 30: return each([](uint32_t x) { return Not(x) ^ 0x8000u; });
    // Bits the format drops are set, so a conversion that forgets the mask shows.
    case 3: return each([](uint32_t x) { return (((x ^ 0x2000u) & 0x3FFFu) << 1) | 0x8001u; });
    case 4: return each([](uint32_t x) { return ((x ^ 0x2000u) << 1) | 1u; });
    case 5: return each([](uint32_t x) { return (x ^ 0x2000u) | 0xC000u; });
    case 6: return each([](uint32_t x) { return ((0x3FFFu - x) ^ 0x2000u) | 0xC000u; });
    case 20: return each([](uint32_t x) { return x | 0xC000u; });
    case 7: return pairs([](uint32_t x) { return (x << 2) | 3u; }, ref);
    case 8: return pairs(ref, [](uint32_t x) { return (x << 2) | 2u; });
    case 9: return pairs(ref, [](uint32_t x) { return (x + kReference) << 2; });
    case 10: return pairs([](uint32_t x) { return (x + kReference) << 2; }, ref);
    case 26: case 27: return pairs([](uint32_t) { return uint32_t{kReference}; }, [](uint32_t x) { return Not(x) ^ 0x8000u; });
    case 28: return pairs([](uint32_t x) { return Not(x) ^ 0x8000u; }, [](uint32_t) { return uint32_t{kReference}; });
    case 29:
      for (uint64_t i = 0; i < v.size(); ++i) {
        const uint32_t x = v[i], d = std::min<uint32_t>({x, 0xFFFFu - x, 5});
        const bool ok = w.Put(4 * i, Not(x + d) ^ 0x8000u) && w.Put(4 * i + 2, Not(x - d) ^ 0x8000u);
        meant[i] = ok ? static_cast<int32_t>(x) : -1;
      }
      return;
    case 13:
      // Even pixels in the first half; odd pixels in the second, one word in.
      for (uint64_t j = 0; 2 * j < v.size(); ++j) {
        meant[2 * j] = w.Put(2 * j, v[2 * j]) ? v[2 * j] : -1;
        if (2 * j + 1 < v.size()) meant[2 * j + 1] = w.Put(n + 2 + 2 * j, v[2 * j + 1]) ? v[2 * j + 1] : -1;
      }
      return;
    case 14:
      for (uint64_t i = half; i < n; ++i) w.Put(2 * i, kReference);
      return each([](uint32_t x) { return x; });
    case 24:
      // Signal minus reference, the reference in the second half.
      for (uint64_t i = 0; i < v.size(); ++i) {
        const uint32_t r = 1000 + 7 * static_cast<uint32_t>(i % 13);
        const bool ok = w.Put(2 * i, (v[i] + r) & 0xFFFFu) && w.Put(n + 2 * i, r);
        meant[i] = ok ? v[i] : -1;
      }
      return;
    case 25:
      for (uint64_t i = 0; i < half; ++i) w.Put(2 * i, kReference);
      for (uint64_t i = 0; i < v.size(); ++i) meant[i] = w.Put(n + 2 * i, v[i]) ? v[i] : -1;
      return;
    default:
      return each([](uint32_t x) { return x; });
  }
}

}  // namespace

int UsbTypeOf(uint16_t pid) {
  if (pid >= 0x2ED0 && pid <= 0x2EDE) return 3;
  if (pid >= 0x2EC0 && pid <= 0x2ECF) return 2;
  if (pid == 0x2EA0 || pid == 0x2EA8) return 2;
  return 0;
}

uint32_t ValuesPerFrame(const PackedFormat& f) {
  const uint32_t n = f.samples;
  const int32_t m = f.inputMode;
  if (f.usbType == 3) return m == 1 || m == 2 ? n : 0;
  if (f.usbType != 2 || m < 0) return 0;
  if (IsWide(m)) return n / 4;
  if (f.timingMode == 7) {
    if (m == 3) return n;
    if (m == 2 || m == 4) {
      const uint32_t b = m == 4 ? n / 128 : n / 64;
      return b > 20 ? b - 20 : 0;
    }
    return 0;
  }
  if (m == 11) return 0;
  if ((m >= 7 && m <= 10) || m == 14 || (m >= 24 && m <= 29)) return n / 2;
  if (m == 13) return n - n % 2;
  return n;
}

uint32_t LargestValue(const PackedFormat& f) {
  if (f.usbType != 2 || IsWide(f.inputMode) || f.timingMode == 7) return 0xFFFF;
  switch (f.inputMode) {
    case 3: case 5: case 6: case 20: case 7: case 8: return 0x3FFF;
    case 9: case 10: return 0x3FFF - kReference;
    case 4: return 0x7FFF;
    default: return 0xFFFF;
  }
}

void PackFrame(const PackedFormat& f, std::span<const uint16_t> values, std::vector<int32_t>& meant,
               std::span<uint8_t> frame) {
  FrameWriter w(frame.first(std::min<size_t>(frame.size(), 2ull * f.samples)));
  meant.assign(values.size(), -1);
  if (ValuesPerFrame(f) == 0) {
    // A format the host does not convert: plain samples all the same.
    for (uint64_t i = 0; i < values.size(); ++i) w.Put(2 * i, values[i]);
    meant.clear();
  } else if (f.usbType == 3) {
    if (f.inputMode == 2)
      PutEach(w, values, meant, [](uint32_t x) { return uint32_t{Not(x)}; });
    else
      PutEach(w, values, meant, [](uint32_t x) { return x; });
  } else if (IsWide(f.inputMode)) {
    PackWide(w, f.samples, f.inputMode, values, meant);
  } else if (f.timingMode == 7) {
    if (f.inputMode == 3)
      PutEach(w, values, meant, [](uint32_t x) { return Not(x) ^ 0x8000u; });
    else
      PackTimingMode7(w, f.samples, f.inputMode, values, meant);
  } else {
    PackType2(w, f.samples, f.inputMode, values, meant);
  }
}

void ExposeCounts(const InstrumentConfig& c, double integrationMs, uint32_t count, uint32_t largest, DetectorState& d,
                  std::vector<uint16_t>& out) {
  if (d.lightShape.size() != count) {
    d.lightShape.resize(count);
    for (uint32_t p = 0; p < count; ++p) d.lightShape[p] = Radiance(c.light, PixelWavelength(c.wavelengthCoefs, p));
    d.levelTime = -1;
  }
  const bool noisy = c.readNoise > 0;
  const double t = std::max(0.0, integrationMs);
  if (d.levelTime != t || d.level.size() != count) {
    d.level.resize(count);
    for (uint32_t p = 0; p < count; ++p) d.level[p] = c.darkLevel + d.lightShape[p] * t * kCountsPerMs;  // flat response
    d.levelFixed.resize(noisy ? count : 0);
    if (noisy)
      for (uint32_t p = 0; p < count; ++p) d.levelFixed[p] = NoiseSource::Fixed(d.level[p]);
    d.levelTime = t;
    d.quietTime = -1;
  }
  out.resize(count);
  if (!noisy) {
    // Without noise every frame of this integration time is the same.
    if (d.quietTime != t || d.quietLargest != largest || d.quiet.size() != count) {
      d.quiet.resize(count);
      RoundCounts(d.level, largest, d.quiet);
      d.quietTime = t;
      d.quietLargest = largest;
    }
    std::copy(d.quiet.begin(), d.quiet.end(), out.begin());
    return;
  }
  if (!d.noise.Seeded()) d.noise.Seed(c.seed, c.readNoise);
  d.noise.Expose(d.levelFixed, largest, out);
}

namespace {

// The value of an integer key in the instrument's own parameter text; 0 when
// it is missing.
int32_t TextKey(SimFirmware& fw, const std::string& key) {
  const std::string text = StreamToText(Memory(fw).text);
  const std::string needle = "\n" + key + "=";
  const size_t at = ("\n" + text).find(needle);
  if (at == std::string::npos) return 0;
  return static_cast<int32_t>(std::strtol(text.c_str() + at + needle.size() - 1, nullptr, 10));
}

}  // namespace

void PackLowNoiseFrame(SimFirmware& fw, std::span<const uint16_t> values, std::vector<int32_t>& meant,
                       std::vector<uint8_t>& frame) {
  ReadVariantsState& v = fw.state.readVariants;
  // The band the host sums, from the same parameters it reads (0: default).
  auto keyOr = [&](const char* key, int32_t otherwise) {
    const int32_t x = TextKey(fw, key);
    return x != 0 ? x : otherwise;
  };
  const int32_t r1 = v.bandFirst = keyOr("lnrow1", 32);
  const int32_t r2 = v.bandLast = keyOr("lnrow2", 44);
  const int32_t o = v.bandOffset = keyOr("lnoffset", 200);
  const auto n = static_cast<uint32_t>(values.size());
  constexpr uint32_t kRows = 70;
  constexpr uint16_t kOutside = 7777;  // rows outside the band: summing them shows
  frame.assign(2ull * n * kRows, 0);
  auto put = [&](uint32_t row, uint32_t col, uint32_t x) {
    const uint16_t raw = Not(x);
    frame[2 * (uint64_t{row} * n + col)] = static_cast<uint8_t>(raw);
    frame[2 * (uint64_t{row} * n + col) + 1] = static_cast<uint8_t>(raw >> 8);
  };
  meant.assign(n, -1);
  const bool band = r1 >= 0 && r1 <= r2 && r2 < static_cast<int32_t>(kRows);
  for (uint32_t c = 0; c < n; ++c) {
    for (uint32_t k = 0; k < kRows; ++k) put(k, c, kOutside);
    if (!band) continue;
    // The band's rows share value + (r2 - r1) x offset as evenly as they can.
    const uint64_t rows = static_cast<uint64_t>(r2 - r1 + 1);
    const uint64_t total = uint64_t{values[c]} + static_cast<uint64_t>(r2 - r1) * static_cast<uint64_t>(std::max(o, 0));
    if (total / rows + 1 > 0xFFFF) continue;
    for (uint64_t j = 0; j < rows; ++j) put(static_cast<uint32_t>(r1 + j), c, static_cast<uint32_t>(total / rows + (j < total % rows ? 1 : 0)));
    meant[c] = values[c];
  }
}

void ApplyTextSettings(SimFirmware& fw) {
  DetectorState& d = fw.state.detector;
  auto& texts = fw.state.asciiCommands;
  for (; d.asciiSeen < texts.size(); ++d.asciiSeen) {
    const std::string& t = texts[d.asciiSeen];
    if (t.size() < 2 || (t[0] != 'I' && t[0] != 'x')) continue;
    char* end = nullptr;
    const long v = std::strtol(t.c_str() + 1, &end, 10);
    if (end == t.c_str() + 1) continue;
    if (t[0] == 'I')
      d.integrationTime = static_cast<int32_t>(v);
    else if (v >= 1)
      d.timingsCount = static_cast<int32_t>(v);
  }
  // Not recording: the texts applied are not kept (an application's
  // queries would otherwise pile up for as long as it runs).
  if (!fw.recording) {
    texts.clear();
    d.asciiSeen = 0;
  }
}

void StartExposure(SimFirmware& fw, bool externalTrigger, uint32_t frames) {
  ApplyTextSettings(fw);
  DetectorState& d = fw.state.detector;
  ++d.starts;
  ++d.exposureSeq;  // a new start outdates whatever was still integrating
  d.framesRequested = std::max<uint32_t>(frames, 1);
  fw.state.readVariants.averaging = 0;
  d.armed = externalTrigger;
  d.exposurePending = !externalTrigger;
}

void CompleteExposure(SimFirmware& fw, uint64_t seq) {
  DetectorState& d = fw.state.detector;
  if (seq != d.exposureSeq) return;
  const InstrumentConfig& c = fw.Config();
  PackedFormat f;
  f.usbType = UsbTypeOf(c.productId);
  f.inputMode = fw.state.configured ? fw.state.inputMode : c.model;
  f.timingMode = fw.state.configured ? fw.state.timingMode : 0;
  f.samples = fw.state.configured ? fw.state.pixelCount : c.pixels;
  const uint32_t values = ValuesPerFrame(f) != 0 ? ValuesPerFrame(f) : f.samples;
  // The bulk-in message is made in a buffer an earlier frame came in.
  std::vector<uint8_t> frame = fw.SpareBuffer();
  // Low-noise mode (switched by the calibration-mode byte): 70 raw rows.
  if (d.lowNoiseCalib == 1 && f.usbType != 2) {
    ExposeCounts(c, d.integrationTime, f.samples, 0xFFFF, d, d.counts);
    PackLowNoiseFrame(fw, d.counts, d.lastMeant, frame);
    fw.QueueData(std::move(frame));
    ++fw.state.readVariants.lowNoiseFrames;
    ++d.framesSent;
    return;
  }
  const uint64_t frameBytes = 2ull * f.samples;
  frame.resize(uint64_t{d.framesRequested} * frameBytes);
  const uint32_t largest = LargestValue(f);
  for (uint32_t k = 0; k < d.framesRequested; ++k) {
    ExposeCounts(c, d.integrationTime, values, largest, d, d.counts);
    // A DSP read: the instrument averages its exposures (rounded) itself.
    const uint32_t averaging = fw.state.readVariants.averaging;
    if (averaging > 1) {
      d.sums.assign(d.counts.begin(), d.counts.end());
      for (uint32_t a = 1; a < averaging; ++a) {
        ExposeCounts(c, d.integrationTime, values, largest, d, d.more);
        for (size_t i = 0; i < d.sums.size(); ++i) d.sums[i] += d.more[i];
      }
      for (size_t i = 0; i < d.sums.size(); ++i)
        d.counts[i] = static_cast<uint16_t>((d.sums[i] + averaging / 2) / averaging);
    }
    PackFrame(f, d.counts, d.lastMeant, std::span<uint8_t>(frame).subspan(k * frameBytes, frameBytes));
  }
  ++d.framesSent;
  fw.QueueData(std::move(frame));
}

}  // namespace zyrak::sim
