// The read family built from the single read's pieces: multi-frame reads,
// series of reads, the averaging read, the instrument-averaged (DSP) read and
// the pick-up of the asynchronous read. The channel is valid; the exports
// check that and the caller's pointers first.
#pragma once

#include <cstdint>

namespace zyrak {
class Library;
}

namespace zyrak::acquire {

inline constexpr uint32_t kFrameOpenWaitMs = 400;
// Refusal of a count that cannot be read (below 1, or frames too large for
// one transfer).
inline constexpr int32_t kBadCount = -2;

// `frames` frames in one acquisition into data (frames x pixel count).
// `startTimes` / `endTimes` (frames doubles each, both or neither) receive the
// read's interval split evenly over the frames. kBadCount for more than one
// frame in low-noise mode; kNoPixelFormat (nothing sent) for input modes
// other than 1 and 2 outside low-noise mode.
int32_t ReadFrames(Library& lib, int32_t frames, int32_t trigger, uint16_t* data, double* startTimes,
                   double* endTimes, int32_t ch);

// `count` timed single reads, the k-th into data + k x pixel count, `pauseMs`
// apart. The last read's result, or the first failed read's code when any
// failed; 0 for a count below 1; kBadCount for a count whose values or time
// stamps would need more than 2^31 - 1 bytes. The time arrays may be null
// (stamps discarded).
int32_t ReadSeries(Library& lib, int32_t count, int32_t pauseMs, int32_t trigger, uint16_t* data,
                   double* startTimes, double* endTimes, int32_t ch);

// The mean of `count` reads into data: exact integer sums, one division, the
// exact mean truncated. 1; the failed read's code when one failed (data
// untouched); kBadCount for a count below 1.
int32_t ReadAveraged(Library& lib, int32_t count, int32_t trigger, uint16_t* data, int32_t ch);

// The instrument averages `count` exposures itself. `timed`: the _0 form, with
// its three settling waits and the time stamps (which may be null).
int32_t ReadDsp(Library& lib, int32_t count, int32_t flagA, int32_t flagB, int32_t trigger, uint16_t* data,
                double* startTime, double* endTime, bool timed, int32_t ch);

// zyrakGetDataUSB: a fresh read with the asynchronous read's trigger, one
// attempt.
int32_t PickUp(Library& lib, uint16_t* data, int32_t ch);

}  // namespace zyrak::acquire
