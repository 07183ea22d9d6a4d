// What the simulated detector keeps: the timing values the host set, the
// exposure in progress, the noise generator, what the last frame meant and
// the buffers frames are made in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/NoiseSource.h"

namespace zyrak::sim {

struct DetectorState {
  // As the host set them (binary packets or text commands).
  int32_t integrationTime = 35;  // ms
  uint16_t timingsFirst = 0;
  int32_t timingsCount = 2;
  uint16_t timeBase = 200;
  uint16_t timeBase0 = 0;
  uint16_t timeUnit = 1;
  uint8_t qx340First = 0;
  uint16_t qx340Second = 0;
  uint16_t qx340Third = 0;
  uint8_t lowNoiseCalib = 0;
  size_t asciiSeen = 0;  // text commands already applied

  // Exposure. A start packet either begins integrating at once (the
  // instrument then schedules the frame) or arms the external trigger.
  bool exposurePending = false;  // begun, not yet scheduled by the instrument
  bool armed = false;            // waiting for the external trigger
  uint64_t exposureSeq = 0;      // an abort or a new start outdates older exposures
  uint32_t framesRequested = 1;

  uint32_t starts = 0;
  uint32_t aborts = 0;
  uint32_t triggersFired = 0;
  uint32_t framesSent = 0;

  // The light's relative radiance per pixel, kept for the pixel count it was
  // laid out for (the light and the coefficients do not change).
  std::vector<double> lightShape;
  // Dark level + light x integration time per pixel (before noise), kept for
  // the integration time it was computed for.
  std::vector<double> level;
  std::vector<int32_t> levelFixed;  // the same in the noise's fixed point
  double levelTime = -1;
  // Without read noise: the counts themselves, for the integration time and
  // the largest value they were made for.
  std::vector<uint16_t> quiet;
  double quietTime = -1;
  uint32_t quietLargest = 0;

  NoiseSource noise;  // seeded from the bench's seed at the first exposure

  // Kept between frames so that a frame allocates nothing: the counts of an
  // exposure and the sums of a DSP read's exposures.
  std::vector<uint16_t> counts;
  std::vector<uint16_t> more;
  std::vector<uint64_t> sums;

  // What the host should decode from the last frame, position by position;
  // -1 where the format cannot carry the value (it lies past the frame).
  std::vector<int32_t> lastMeant;
};

}  // namespace zyrak::sim
