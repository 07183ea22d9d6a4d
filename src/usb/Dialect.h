// What the instruments of one USB type (0, 2 or 3, from the product ID) say
// differently on the wire. Feature code asks a channel's record instead of
// comparing the type number, so every difference has one name and one place,
// and a new type is one more table entry.
//
// The input mode (the model code given when a channel is readied) is a second,
// separate axis: core/InputModes.h. Where both matter, e.g. the text commands
// of serial-bridged models, the record says whether the type has such models
// and the input-mode predicate says whether this one is.
#pragma once

#include <cstdint>

#include "usb/ByteOrder.h"

namespace zyrak {

// How a raw frame becomes 16-bit pixel values.
enum class PixelRules : uint8_t {
  kNone,       // no conversion: the caller's array is left as it was
  kDirect,     // input mode 1 plain, 2 inverted little-endian samples; others nothing
  kModeTable,  // one rule per input mode (and timing mode 7): packed, wide, double-word ...
};

// Where the instrument keeps its C-code, hardware code and channel number.
enum class CodeStore : uint8_t {
  kNone,           // nowhere: the code exports do nothing; the number comes from opcode 92
  kRegisters,      // parameter registers 24..27 (opcodes 16/15); no hardware code register
  kIdentityBlock,  // the 64-byte identity block (opcode 12 reads it, 13 writes it back)
};

// How the EEPROM parameter text travels (opcode 10 reads, opcode 8 writes).
enum class EepromText : uint8_t {
  // Answers are 64 bytes of text, the text ends at byte 0x07; the writer drops
  // comment lines, sends without waiting for answers, then rewrites the device
  // number and the VID/PID the text would otherwise leave behind.
  kDialect2,
  // Answers are a state byte (3 = last packet) and 61 text bytes; the writer
  // reads an answer after every packet, waits 50 ms and flags the packets
  // after the end of the file with state 3.
  kDialect3,
};

// The converter behind the analog inputs and the cooler thermistor.
enum class AnalogConverter : uint8_t {
  k10Bit2V28,  // 10 bits over 2.28 V
  k12Bit2V5,   // 12 bits over 2.5 V; the thermistor reading goes through the divider curves
};

struct Dialect {
  int32_t usbType;

  // Integers of the commands whose byte order depends on the type: integration
  // time (opcode 1), gated mode (opcode 22, 32 bits big-endian or 16 bits
  // little-endian) and the temperature answer (opcode 30). Commands with one
  // order for every type write it themselves.
  bool bigEndianIntegers;

  // The type has serial-bridged models: for them the integration time, the
  // timings and the cooler go as text lines ("I00100\r\n", "?sct\r\n") when
  // the input mode says so. On the other types these commands are binary
  // whatever the input mode.
  bool textWhenBridged;

  // The acquisition-start packet (opcode 2) carries the frame count after the
  // trigger byte: byte 2 = 0 and byte 3 = 1 for one frame, else byte 2 = 1 and
  // the count big-endian in bytes 3..4. Without it the packet ends at the trigger.
  bool startPacketCarriesFrames;

  // A failed read attempt is followed by the abort packet (opcode 61 in the
  // channel's packet) so the detector drops the half-sent frame before the retry.
  bool abortAfterFailedRead;

  // Stop integration is the vendor control request 6 (10 bytes come back and
  // are dropped) instead of opcode 59 in the shared packet.
  bool stopByControlRequest;

  // The instrument averages on board (opcodes 54 and 55 before the frame);
  // without it the averaged read is one plain read.
  bool dspAveragedRead;

  // Opcode 61 in the shared packet sets the low-noise calibration mode; without
  // it nothing is sent and the command reports 0.
  bool lowNoiseCalibMode;

  // The timings are sent to the instrument (opcode 6, or the text "x%05d" on
  // bridged models); other types only keep them for the read time-out.
  bool timingsCommand;

  // The EEPROM has an erase command (opcode 58 in the shared packet); without
  // it the erase only waits and reports 0.
  bool eepromErase;

  EepromText eepromText;
  CodeStore codeStore;

  // The laser-controller board is on this type: its registers and converters
  // go through opcodes 211/214 in the laser packet. Other types keep the laser
  // values in the identity block and use their own analog lines.
  bool laserBoard;

  // Shutter output lines (output bits, opcodes 23 to 26, or "U0"/"U1" text on
  // bridged models). Without them the shutter commands send nothing.
  bool shutterLines;

  // The TTL and analog input queries (opcodes 42, 43) travel in the channel's
  // own packet, the TTL answer holding both lines; otherwise in the shared
  // packet with the line number in byte 1.
  bool lineQueriesInChannelPacket;

  // An analog output command exists (opcode 44); the cooler set point is
  // driven through it. Without it the cooler takes text over the bridge.
  bool analogOutput;

  AnalogConverter analogConverter;

  // The pulse generator (opcode 130, sub-command 4) reports its total time in
  // its own clock: (width + gap) × count × 10 plus delay / 40. Otherwise the
  // total is (width + gap) × count + delay.
  bool pulseTotalInBoardClock;

  PixelRules pixelRules;
};

// The record of a USB type. Types other than 2 and 3 speak as type 0.
const Dialect& DialectFor(int32_t usbType);

// Integers in the dialect's byte order (see bigEndianIntegers).
inline void PutDialect32(const Dialect& d, uint8_t* p, uint32_t v) {
  if (d.bigEndianIntegers) PutBe32(p, v);
  else PutLe32(p, v);
}
inline uint16_t GetDialect16(const Dialect& d, const uint8_t* p) {
  return d.bigEndianIntegers ? GetBe16(p) : GetLe16(p);
}

}  // namespace zyrak
