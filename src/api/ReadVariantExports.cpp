// The read family: timed, 2D, multi-frame, series, averaged, post-processed,
// DSP and asynchronous reads. Like the single read they run no discovery; the
// channel is range-tested all the same, and every array the read writes must
// be there.
#include "acquire/AsyncRead.h"
#include "acquire/ReadPath.h"
#include "acquire/ReadResult.h"
#include "acquire/ReadVariants.h"
#include "api/ExportFrame.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;

namespace {

// The single read with options; `first` are the checks of the options'
// pointers, made before anything else, the channel included.
int32_t SingleRead(const Args& first, int32_t trigger, uint16_t* data, int32_t channel,
                   const acquire::SingleReadOptions& o) {
  // The read runs only when every check passes: first the option pointers in `first`, then the
  // channel and `data`.
  return CommandArgsFirst(first, channel, entry::kRead, NonNull(data),
                          [&](Library& lib) { return acquire::ReadSpectrum(lib, trigger, data, channel, o); });
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB2(int32_t trigger, uint16_t* data, int32_t channel) {
  // No option pointers to check and default options, so this is the plain single read.
  return SingleRead(Args(), trigger, data, channel, {});
}

ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB_0(int32_t trigger, uint16_t* data, double* startTime, double* endTime,
                                                int32_t channel) {
  acquire::SingleReadOptions o;
  o.startTime = startTime;
  o.endTime = endTime;
  o.report = acquire::PixelReport::TimedModes;
  // Both time pointers are checked before the channel, and the timed report mode is chosen.
  return SingleRead(NonNull(startTime, endTime), trigger, data, channel, o);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB_Mode2D(int32_t trigger, uint16_t* data, int32_t channel) {
  // Unlike the timed read, these options set resetDone and report HalfBytes.
  acquire::SingleReadOptions o;
  o.resetDone = true;
  o.report = acquire::PixelReport::HalfBytes;
  return SingleRead(Args(), trigger, data, channel, o);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB_DEBUG2D(int32_t trigger, uint16_t* data, uint16_t* rows,
                                                      int32_t channel) {
  acquire::SingleReadOptions o;
  o.resetDone = true;
  o.rows = rows;
  o.report = acquire::PixelReport::TimedModes;
  // `rows` is checked ahead of the channel as well as `data`, and it is filled alongside the timed
  // report.
  return SingleRead(NonNull(rows), trigger, data, channel, o);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakFrameDataReadUSB(int32_t frames, int32_t trigger, uint16_t* data, int32_t channel) {
  // Here Command checks `data` together with the channel. The frames are read with null time
  // arrays, so no times are written.
  return Command(channel, entry::kRead, NonNull(data), [&](Library& lib) {
    return acquire::ReadFrames(lib, frames, trigger, data, nullptr, nullptr, channel);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakFrameDataReadUSB_0(int32_t frames, int32_t trigger, uint16_t* data,
                                                     double* startTimes, double* endTimes, int32_t channel) {
  // All three arrays must be non-null before ReadFrames runs.
  return Command(channel, entry::kRead, NonNull(data, startTimes, endTimes), [&](Library& lib) {
    return acquire::ReadFrames(lib, frames, trigger, data, startTimes, endTimes, channel);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakNSpecDataReadUSB(int32_t count, int32_t pauseMs, int32_t trigger, uint16_t* data,
                                                   int32_t channel) {
  return Command(channel, entry::kRead, NonNull(data), [&](Library& lib) {
    // `pauseMs` is handed on unchanged, with no time arrays.
    return acquire::ReadSeries(lib, count, pauseMs, trigger, data, nullptr, nullptr, channel);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakNSpecDataReadUSB_0(int32_t count, int32_t pauseMs, int32_t trigger, uint16_t* data,
                                                     double* startTimes, double* endTimes, int32_t channel) {
  return Command(channel, entry::kRead, NonNull(data, startTimes, endTimes), [&](Library& lib) {
    return acquire::ReadSeries(lib, count, pauseMs, trigger, data, startTimes, endTimes, channel);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakDataReadUSB1(int32_t count, int32_t trigger, uint16_t* data, double* startTimes,
                                               double* endTimes, int32_t channel) {
  // The series without pauses, reported as 1 rather than a pixel count, or
  // the failure's code.
  return Command(channel, entry::kRead,
                 NonNull(data, startTimes, endTimes).Require(count >= 1, acquire::kBadCount), [&](Library& lib) {
                   // Require refuses a count below 1 with acquire::kBadCount before this lambda
                   // runs, so count 0 never reaches ReadSeries. The pause is fixed at 0, and a
                   // negative result passes through as it is.
                   const int32_t r = acquire::ReadSeries(lib, count, 0, trigger, data, startTimes, endTimes, channel);
                   return r < 0 ? r : status::kDone;
                 });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakAveDataReadUSB(int32_t count, int32_t trigger, uint16_t* data, int32_t channel) {
  // Only `data` is checked; `count` goes to ReadAveraged unchanged.
  return Command(channel, entry::kRead, NonNull(data),
                 [&](Library& lib) { return acquire::ReadAveraged(lib, count, trigger, data, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadResultUSB(int32_t trigger, int32_t average, int32_t processing, int32_t strength,
                                                uint16_t* data, int32_t channel) {
  return Command(channel, entry::kRead, NonNull(data), [&](Library& lib) {
    // average, processing and strength go to ReadResult unchanged.
    return acquire::ReadResult(lib, trigger, average, processing, strength, data, channel);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakDSPDataReadUSB(int32_t count, int32_t flagA, int32_t flagB, int32_t trigger,
                                                 uint16_t* data, int32_t channel) {
  // These two DSP entries are the only ones here that use entry::kNoDiscovery rather than
  // entry::kRead. The false flag goes with the null time pointers.
  return Command(channel, entry::kNoDiscovery, NonNull(data), [&](Library& lib) {
    return acquire::ReadDsp(lib, count, flagA, flagB, trigger, data, nullptr, nullptr, false, channel);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakDSPDataReadUSB_0(int32_t count, int32_t flagA, int32_t flagB, int32_t trigger,
                                                   uint16_t* data, double* startTime, double* endTime,
                                                   int32_t channel) {
  return Command(channel, entry::kNoDiscovery, NonNull(data, startTime, endTime), [&](Library& lib) {
    // The true flag goes with the two time pointers that are given.
    return acquire::ReadDsp(lib, count, flagA, flagB, trigger, data, startTime, endTime, true, channel);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSendCmd4Int(int32_t trigger, int32_t channel) {
  // No array is involved, so only the channel is checked before the asynchronous read starts.
  return Command(channel, entry::kRead,
                 [&](Library& lib) { return acquire::StartAsyncRead(lib, trigger, channel); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetDataUSB(uint16_t* data, int32_t channel) {
  // Only `data` is checked; filling it is left to acquire::PickUp.
  return Command(channel, entry::kRead, NonNull(data),
                 [&](Library& lib) { return acquire::PickUp(lib, data, channel); });
}

}  // extern "C"
