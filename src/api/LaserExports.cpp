// Exports of the laser-controller board.
#include <algorithm>

#include "api/ExportFrame.h"
#include "control/LaserController.h"
#include "control/Lines.h"
#include "core/ChannelIo.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;
using control::Board;

namespace {

// An operation of exactly 1 reads; every other value, such as 0, 2 or -5, writes. value is in-out:
// it is filled on a read and sent on a write. A read passes RegisterRead's status through, while a
// write turns its bool into 1 or kFailed.
int32_t AccessRegister(Library& lib, int32_t ch, Board b, int32_t operation, uint8_t reg, uint8_t& value) {
  const control::LaserPort port = control::LaserPortOf(lib, ch);
  if (operation == 1) return control::RegisterRead(port, b, reg, value);
  return control::RegisterWrite(port, b, reg, value) ? 1 : status::kFailed;
}

int32_t Initialize(Library& lib, int32_t ch, Board b) {
  // A channel outside the table is no board instrument and is left alone; a
  // channel of the table without an instrument has no board to set up.
  if (!ValidChannel(ch)) return 1;
  if (!RowOf(lib, ch).link.device) return status::kFailed;
  // With a device present, the result is 1 if the board set up and kFailed if it did not.
  return control::InitializeBoard(control::LaserPortOf(lib, ch), b) ? 1 : status::kFailed;
}

// Instruments without the board read the supply on analog input 3 instead;
// a read that gets no answer fails rather than leaving the outputs unwritten
// behind a success.
int32_t GetAdc(Library& lib, int32_t ch, Board b, int32_t input, uint32_t& raw, double& value) {
  if (!DialectOf(lib, ch).laserBoard) {
    return control::GetAnalogIn(CommandPortOf(lib, ch), 3, raw, value);
  }
  return control::ReadAdc(control::LaserPortOf(lib, ch), b, input, raw, value);
}

// Instruments without the board drive analog output 3 instead.
int32_t SetDac(Library& lib, int32_t ch, Board b, int32_t output, int32_t value) {
  if (!DialectOf(lib, ch).laserBoard)
    return control::SetAnalogOut(CommandPortOf(lib, ch), 3, value) < 0 ? status::kFailed : 1;
  return control::WriteDac(control::LaserPortOf(lib, ch), b, output, value) ? 1 : status::kFailed;
}

int32_t ReadPowerWords(Library& lib, int32_t ch, uint32_t& rangeLow, uint32_t& rangeHigh, uint32_t& power,
                       uint32_t& ioWord) {
  control::LaserPower p;
  // ReadPower fills a local LaserPower. The four outputs are written only when it returns 1; on
  // any other status the caller's words keep their old values and that status is returned.
  const int32_t r = control::ReadPower(control::LaserPortOf(lib, ch), p);
  if (r != 1) return r;
  rangeLow = p.rangeLow, rangeHigh = p.rangeHigh, power = p.power, ioWord = p.ioWord;
  return 1;
}

int32_t ReadCal(Library& lib, int32_t ch, uint32_t* firstSet, uint32_t* secondSet) {
  // Each set holds four 16-bit words, so the caller's arrays must hold at least four uint32_t
  // each. They are written only after a successful read and are widened on the copy.
  uint16_t a[4], b[4];
  const int32_t r = control::ReadCalibration(control::LaserPortOf(lib, ch), a, b);
  if (r != 1) return r;
  std::copy(a, a + 4, firstSet);
  std::copy(b, b + 4, secondSet);
  return 1;
}

int32_t WriteCal(Library& lib, int32_t ch, const uint32_t* firstSet, const uint32_t* secondSet) {
  uint16_t a[4], b[4];
  // Each value keeps only its low 16 bits. For example, 70000 is sent as 70000 - 65536 = 4464.
  // Both sets must hold at least four entries.
  for (int i = 0; i < 4; ++i) a[i] = static_cast<uint16_t>(firstSet[i]), b[i] = static_cast<uint16_t>(secondSet[i]);
  return control::WriteCalibration(control::LaserPortOf(lib, ch), a, b);
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakRegisterControl(int32_t operation, uint8_t reg, uint8_t* value, int32_t channel) {
  // The first board is chosen here and the second in zyrakRegisterControl_2. Both use
  // kNoDiscovery, unlike the other laser exports, which use kFull.
  return Command(channel, entry::kNoDiscovery, NonNull(value),
                 [&](Library& lib) { return AccessRegister(lib, channel, Board::First, operation, reg, *value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakRegisterControl_2(int32_t operation, uint8_t reg, uint8_t* value, int32_t channel) {
  return Command(channel, entry::kNoDiscovery, NonNull(value),
                 [&](Library& lib) { return AccessRegister(lib, channel, Board::Second, operation, reg, *value); });
}

// All five arguments are ignored. The export returns 1 without entering the library frame.
ZYRAK_API int32_t ZYRAK_CALL zyrakPortControlLC(int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }

// Initialisation skips the channel range check: a channel outside the table
// is no board instrument and is left alone.
ZYRAK_API int32_t ZYRAK_CALL zyrakInitializeLC(int32_t, int32_t channel) {
  // The unnamed first argument is ignored. The _2 variant differs only in the board.
  return Command(channel, entry::kNoChannel, [&](Library& lib) { return Initialize(lib, channel, Board::First); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakInitializeLC_2(int32_t, int32_t channel) {
  return Command(channel, entry::kNoChannel, [&](Library& lib) { return Initialize(lib, channel, Board::Second); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadPowerLC(uint32_t* rangeLow, uint32_t* rangeHigh, uint32_t* power,
                                              uint32_t* ioWord, int32_t channel) {
  // The four words are written together, or not at all when the power read fails.
  return Command(channel, entry::kFull, NonNull(rangeLow, rangeHigh, power, ioWord),
                 [&](Library& lib) { return ReadPowerWords(lib, channel, *rangeLow, *rangeHigh, *power, *ioWord); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteRangeLC(uint32_t rangeLow, uint32_t rangeHigh, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) {
    // Both range words are cut to their low 16 bits. For example, 65537 is sent as 1.
    return control::WriteRange(control::LaserPortOf(lib, channel), static_cast<uint16_t>(rangeLow),
                               static_cast<uint16_t>(rangeHigh));
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWritePowerLC(uint32_t power, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) {
    // The power word is cut to 16 bits in the same way as the range.
    return control::WritePower(control::LaserPortOf(lib, channel), static_cast<uint16_t>(power));
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteIOLC(uint32_t ioWord, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) {
    // The I/O word is cut to 16 bits.
    return control::WriteIoWord(control::LaserPortOf(lib, channel), static_cast<uint16_t>(ioWord));
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetADCLC(int32_t input, uint32_t* raw, double* value, int32_t channel) {
  // Both outputs are written only by GetAdc's chosen path, which depends on whether the instrument
  // has the laser board.
  return Command(channel, entry::kFull, NonNull(raw, value),
                 [&](Library& lib) { return GetAdc(lib, channel, Board::First, input, *raw, *value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetADCLC_2(int32_t input, uint32_t* raw, double* value, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(raw, value),
                 [&](Library& lib) { return GetAdc(lib, channel, Board::Second, input, *raw, *value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetDACLC(int32_t output, int32_t value, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return SetDac(lib, channel, Board::First, output, value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetDACLC_2(int32_t output, int32_t value, int32_t channel) {
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return SetDac(lib, channel, Board::Second, output, value); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetPortIOLC(int32_t line, int32_t* bit, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(bit), [&](Library& lib) {
    // This takes the channel's row and the single lib.control.frontEnd, not a port. frontEnd has
    // no channel index, so every channel passes the same front-end state.
    return control::GetPortLine(RowOf(lib, channel), lib.control.frontEnd, line, *bit);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetPortIOLC(int32_t line, int32_t state, int32_t channel) {
  return Command(channel, entry::kFull, [&](Library& lib) {
    // Setting a line uses the same row and shared front-end state as reading one.
    return control::SetPortLine(RowOf(lib, channel), lib.control.frontEnd, line, state);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadCal(uint32_t* firstSet, uint32_t* secondSet, int32_t channel) {
  // firstSet and secondSet must each hold four values. They keep their contents when the
  // calibration read fails.
  return Command(channel, entry::kFull, NonNull(firstSet, secondSet),
                 [&](Library& lib) { return ReadCal(lib, channel, firstSet, secondSet); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteCal(const uint32_t* firstSet, const uint32_t* secondSet, int32_t channel) {
  return Command(channel, entry::kFull, NonNull(firstSet, secondSet),
                 [&](Library& lib) { return WriteCal(lib, channel, firstSet, secondSet); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakReadLaserEmitTime(uint32_t* seconds, int32_t channel) {
  // The emission time is read as an unsigned count into *seconds.
  return Command(channel, entry::kFull, NonNull(seconds),
                 [&](Library& lib) { return control::ReadEmissionTime(control::LaserPortOf(lib, channel), *seconds); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakWriteLaserEmitTime(int32_t seconds, int32_t channel) {
  // The written time is a signed int32_t and is passed on unchanged, while the read side gives
  // uint32_t.
  return Command(channel, entry::kFull,
                 [&](Library& lib) { return control::WriteEmissionTime(control::LaserPortOf(lib, channel), seconds); });
}

}  // extern "C"
