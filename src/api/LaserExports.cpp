// Exports of the laser-controller board.
#include <algorithm>

#include "api/ExportFrame.h"
#include "control/LaserController.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;
using control::Board;

namespace {

int32_t Register(Board b, int32_t operation, uint8_t reg, uint8_t* value, int32_t ch) {
  return Command(ch, entry::kNoDiscovery, [&](Library& lib) -> int32_t {
    if (value == nullptr) return status::kFailed;
    if (operation == 1) return control::RegisterRead(lib, ch, b, reg, *value);
    control::RegisterWrite(lib, ch, b, reg, *value);
    return 1;
  });
}

// Initialisation skips the channel range check: a channel outside the table
// is no board instrument and is left alone.
int32_t Initialize(Board b, int32_t ch) {
  return Command(ch, entry::kDiscover | entry::kPresence, [&](Library& lib) {
    control::InitializeBoard(lib, ch, b);
    return 1;
  });
}

int32_t GetAdc(Board b, int32_t input, uint32_t* raw, double* value, int32_t ch) {
  return Command(ch, entry::kFull, [&](Library& lib) -> int32_t {
    if (raw == nullptr || value == nullptr) return status::kFailed;
    if (!DialectOf(lib, ch).laserBoard) {
      zyrakGetAnalogIn(3, raw, value, ch);
      return 1;
    }
    return control::ReadAdc(lib, ch, b, input, *raw, *value);
  });
}

int32_t SetDac(Board b, int32_t output, int32_t value, int32_t ch) {
  return Command(ch, entry::kFull, [&](Library& lib) {
    if (!DialectOf(lib, ch).laserBoard) {
      zyrakSetAnalogOut(3, value, ch);
      return 1;
    }
    control::WriteDac(lib, ch, b, output, value);
    return 1;
  });
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakRegisterControl(int32_t operation, uint8_t reg, uint8_t* value, int32_t channel) {
  return Register(Board::First, operation, reg, value, channel);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakRegisterControl_2(int32_t operation, uint8_t reg, uint8_t* value, int32_t channel) {
  return Register(Board::Second, operation, reg, value, channel);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakPortControlLC(int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }

ZYRAK_API int32_t ZYRAK_CALL zyrakInitializeLC(int32_t, int32_t channel) { return Initialize(Board::First, channel); }

ZYRAK_API int32_t ZYRAK_CALL zyrakInitializeLC_2(int32_t, int32_t channel) {
  return Initialize(Board::Second, channel);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadPowerLC(uint32_t* rangeLow, uint32_t* rangeHigh, uint32_t* power,
                                              uint32_t* ioWord, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (!rangeLow || !rangeHigh || !power || !ioWord) return status::kFailed;
    control::LaserPower p;
    const int32_t r = control::ReadPower(lib, channel, p);
    if (r != 1) return r;
    *rangeLow = p.rangeLow, *rangeHigh = p.rangeHigh, *power = p.power, *ioWord = p.ioWord;
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRangeLC(uint32_t rangeLow, uint32_t rangeHigh, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) {
    return control::WriteRange(lib, channel, static_cast<uint16_t>(rangeLow), static_cast<uint16_t>(rangeHigh));
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWritePowerLC(uint32_t power, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::WritePower(lib, channel, static_cast<uint16_t>(power)); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteIOLC(uint32_t ioWord, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::WriteIoWord(lib, channel, static_cast<uint16_t>(ioWord)); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetADCLC(int32_t input, uint32_t* raw, double* value, int32_t channel) {
  return GetAdc(Board::First, input, raw, value, channel);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetADCLC_2(int32_t input, uint32_t* raw, double* value, int32_t channel) {
  return GetAdc(Board::Second, input, raw, value, channel);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetDACLC(int32_t output, int32_t value, int32_t channel) {
  return SetDac(Board::First, output, value, channel);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetDACLC_2(int32_t output, int32_t value, int32_t channel) {
  return SetDac(Board::Second, output, value, channel);
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetPortIOLC(int32_t line, int32_t* bit, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return bit ? control::GetPortLine(lib, channel, line, *bit) : -1; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetPortIOLC(int32_t line, int32_t state, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::SetPortLine(lib, channel, line, state); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadCal(uint32_t* firstSet, uint32_t* secondSet, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (!firstSet || !secondSet) return status::kFailed;
    uint16_t a[4], b[4];
    const int32_t r = control::ReadCalibration(lib, channel, a, b);
    if (r != 1) return r;
    std::copy(a, a + 4, firstSet);
    std::copy(b, b + 4, secondSet);
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteCal(const uint32_t* firstSet, const uint32_t* secondSet, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) -> int32_t {
    if (!firstSet || !secondSet) return status::kFailed;
    uint16_t a[4], b[4];
    for (int i = 0; i < 4; ++i) a[i] = static_cast<uint16_t>(firstSet[i]), b[i] = static_cast<uint16_t>(secondSet[i]);
    return control::WriteCalibration(lib, channel, a, b);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadLaserEmitTime(uint32_t* seconds, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return seconds ? control::ReadEmissionTime(lib, channel, *seconds) : -1; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteLaserEmitTime(int32_t seconds, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) { return control::WriteEmissionTime(lib, channel, seconds); });
}

}  // extern "C"
