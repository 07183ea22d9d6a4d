// The laser-controller board of instruments with a built-in laser: board
// registers (a multiplexed 10-bit ADC, four 12-bit DACs, the control
// register), and the laser's power, range, I/O word, calibration words and
// accumulated emission time.
//
// UsbType 2 instruments carry the board: registers through opcode 211 (first
// board) or 214 (second), parameters through the register window (opcodes
// 15/16), all in the laser-controller packet. The other instruments keep the
// same settings in their 64-byte identity block, and send the ADC and DAC
// requests to analog line 3 instead.
//
// Words are 16-bit, high byte first, on the board and in the identity block.
// Every read whose answer never comes returns -1 and writes no output; the
// emission time is then left as it is rather than cleared as invalid. Every
// write whose packet does not go out returns -1.
#pragma once

#include <cstdint>

#include "core/ChannelPort.h"
#include "core/FrontEndState.h"

namespace zyrak {
class Library;
}

namespace zyrak::control {

// What the laser-controller commands reach: the channel's port, the laser
// packet the board's registers and parameters travel in, the shared packet
// the identity block travels in, and the board's remembered control and port
// bytes (one copy for the whole library).
struct LaserPort : ChannelPort {
  Packet& laser;
  Packet& shared;
  FrontEndState& board;
};

// The laser port of a channel of the table (the channel is valid).
LaserPort LaserPortOf(Library& lib, int32_t ch);

enum class Board : uint8_t { First = 211, Second = 214 };

// Register read (into `value`) or write (of `value`). -1 when a read gets no
// answer; the write is false when its packet did not go out.
int32_t RegisterRead(LaserPort c, Board b, uint8_t reg, uint8_t& value);
bool RegisterWrite(LaserPort c, Board b, uint8_t reg, uint8_t value);

// Registers 24, 26, 27, 28, then the control register 25, 100 ms after each;
// false at the first write that did not go out. Nothing (true) on instruments
// other than UsbType 2.
bool InitializeBoard(LaserPort c, Board b);

struct LaserPower {
  uint16_t rangeLow = 0, rangeHigh = 0, power = 0, ioWord = 0;
};
int32_t ReadPower(LaserPort c, LaserPower& out);
int32_t WriteRange(LaserPort c, uint16_t low, uint16_t high);
int32_t WritePower(LaserPort c, uint16_t power);
int32_t WriteIoWord(LaserPort c, uint16_t io);

// Degrees Celsius of a board thermistor from its 10-bit count; -273 outside
// the table's resistance range.
double ThermistorCelsius(uint32_t count);
// Supply volts of ADC input 3.
inline double SupplyVolts(uint32_t count) { return 11.6 - count * 22.8 / 1024; }

// Input 1..5 on UsbType 2 (others: nothing written). `value` is written for
// inputs 1..4. Instruments other than UsbType 2 are not handled here. -1
// (outputs untouched) when the select did not go out or a register read got
// no answer.
int32_t ReadAdc(LaserPort c, Board b, int32_t input, uint32_t& raw, double& value);
// Output 1..4 (others: nothing, true) on UsbType 2; false when a register
// write did not go out.
bool WriteDac(LaserPort c, Board b, int32_t output, int32_t value);

// Port lines 1..4 of the inert port byte.
int32_t GetPortLine(const ChannelRow& row, const FrontEndState& board, int32_t line, int32_t& bit);
int32_t SetPortLine(const ChannelRow& row, FrontEndState& board, int32_t line, int32_t state);

int32_t ReadCalibration(LaserPort c, uint16_t (&first)[4], uint16_t (&second)[4]);
int32_t WriteCalibration(LaserPort c, const uint16_t (&first)[4], const uint16_t (&second)[4]);

// Seconds as stored (seconds, minutes, hours, days). A stored time with
// seconds or minutes above 60, hours above 24, or a total beyond 32 bits
// signed is cleared and reads 0.
int32_t ReadEmissionTime(LaserPort c, uint32_t& seconds);
// Negative seconds: -2. On instruments other than UsbType 2 the identity block
// is written only after it reads the same three times and holds a range, and
// the write is verified by reading back (-1 when any of that fails).
int32_t WriteEmissionTime(LaserPort c, int32_t seconds);

}  // namespace zyrak::control
