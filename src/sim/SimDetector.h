// The simulated detector: counts from the light source, and the packing of
// those counts into raw frame bytes for every input mode, written as the
// exact inverse of what the host's conversion undoes (independently of it, so
// a fault on either side shows up as a mismatch instead of cancelling out).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sim/BenchConfig.h"
#include "sim/DetectorState.h"

namespace zyrak::sim {

class SimFirmware;

// The command dialect the host gives an instrument of this product ID.
int UsbTypeOf(uint16_t productId);

// Counts per millisecond of integration where the light is strongest.
inline constexpr double kCountsPerMs = 300.0;

// How a frame of one format carries pixel values.
struct PackedFormat {
  int usbType = 0;
  int32_t inputMode = 0;
  int32_t timingMode = 0;
  uint32_t samples = 0;  // n: 16-bit samples per frame
};

// Number of pixel values a frame of this format carries (0: none the host
// converts) and the largest value the packing can carry.
uint32_t ValuesPerFrame(const PackedFormat& f);
uint32_t LargestValue(const PackedFormat& f);

// Packs `values` (ValuesPerFrame of them, each at most LargestValue) into
// `frame`, the first 2 x samples bytes of which it zero-fills and writes.
// `meant` receives, per value, what the host must decode, or -1 where the
// value lies past the frame.
void PackFrame(const PackedFormat& f, std::span<const uint16_t> values, std::vector<int32_t>& meant,
               std::span<uint8_t> frame);

// A low-noise frame into `frame`: 70 rows of `values.size()` inverted
// samples, the band the instrument's own parameters name carrying each value
// so that the host's row sum less its offsets gives it back. `meant` as for
// PackFrame.
void PackLowNoiseFrame(SimFirmware& fw, std::span<const uint16_t> values, std::vector<int32_t>& meant,
                       std::vector<uint8_t>& frame);

// The counts of one exposure of `count` values into `out`: dark level + light
// x time x response + read noise, rounded and limited to 0 .. `largest`. The
// light's shape, the noise-free level and the noise source are kept in `d`.
void ExposeCounts(const InstrumentConfig& c, double integrationMs, uint32_t count, uint32_t largest, DetectorState& d,
                  std::vector<uint16_t>& out);

// Opcode-2 handler: begins an exposure (or arms the trigger).
void StartExposure(SimFirmware& fw, bool externalTrigger, uint32_t frames);
// Finishes exposure `seq` unless something outdated it: the frame goes into
// the bulk-in queue.
void CompleteExposure(SimFirmware& fw, uint64_t seq);
// Applies the text commands ("I00100", "x00002") received since last time.
void ApplyTextSettings(SimFirmware& fw);

}  // namespace zyrak::sim
