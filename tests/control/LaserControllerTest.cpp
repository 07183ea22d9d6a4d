// The laser-controller board: registers of both boards, initialisation, ADC
// and DAC, the parameter words on the board and in the identity block, and
// the emission time with its guards.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FrontEndFixture.h"
#include "control/LaserController.h"
#include "sim/SimInstrument.h"
#include "sim/SimMemory.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

// Helpers over the simulated laser-controller boards and the memory of instrument 0.
class LaserController : public FrontEndFixture {
 protected:
  // Board 0 answers opcode 211 and board 1 opcode 214.
  sim::LaserBoard& BoardOf(int i) { return Fw().state.frontEnd.boards[static_cast<size_t>(i)]; }
  sim::MemoryState& Mem() { return sim::Memory(Fw()); }
  // The first n bytes of each packet instrument 0 received, so that tests compare only the bytes a
  // command names.
  std::vector<std::vector<uint8_t>> Heads(size_t n) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : Received(0)) out.push_back(Head(p, n));
    return out;
  }
  // An identity block as a laser instrument holds it: a range is set.
  void FillIdentity() {
    // Byte i holds i, so any byte a write skips still reads as its own index. Byte 0 is left as it
    // was.
    for (size_t i = 1; i < 64; ++i) Mem().identity[i] = static_cast<uint8_t>(i);
  }
};

// Packets are laid out as opcode, action, register, value: action 0 writes the value and action 1
// reads, sending 0 in the value byte and returning the register through the pointer.
TEST_F(LaserController, RegistersOfEachBoardAreReadAndWrittenInTheLaserPacket) {
  Ready(kType2);
  const struct {
    decltype(&zyrakRegisterControl) fn;
    uint8_t opcode;
    int board;
  } boards[] = {{zyrakRegisterControl, 211, 0}, {zyrakRegisterControl_2, 214, 1}};
  for (const auto& b : boards) {
    Forget();
    uint8_t v = 0x5A;
    EXPECT_EQ(b.fn(0, 40, &v, 0), 1);
    EXPECT_EQ(BoardOf(b.board).registers[40], 0x5A);
    v = 0;
    EXPECT_EQ(b.fn(1, 40, &v, 0), 1);
    EXPECT_EQ(v, 0x5A);
    EXPECT_EQ(Heads(4), (std::vector<std::vector<uint8_t>>{{b.opcode, 0, 40, 0x5A}, {b.opcode, 1, 40, 0}}));
  }
  // Both boards now hold 0x5A at register 40, so neither write reached the wrong board.
  EXPECT_EQ(BoardOf(0).registers[40], BoardOf(1).registers[40]);
  uint8_t v = 0;
  // Channel 32 gives -55 and a null value pointer gives -1.
  EXPECT_EQ(zyrakRegisterControl(1, 1, &v, 32), -55);
  EXPECT_EQ(zyrakRegisterControl(1, 1, nullptr, 0), -1);
}

// Without Ready nothing is known yet: the call fails with -1 and initFlag stays 0, so no discovery
// ran.
TEST_F(LaserController, RegisterControlDoesNotRunDiscovery) {
  PlugOne(kType2);
  uint8_t v = 0;
  EXPECT_EQ(zyrakRegisterControl(1, 1, &v, 0), -1);
  EXPECT_EQ(lib->initFlag, 0);
}

// Five writes to board 1, each followed by a 100 ms sleep. The last one (register 25, value 21)
// also replaces the 0xFF in controlShadow.
TEST_F(LaserController, InitialisationWritesFiveRegistersWithWaits) {
  Ready(kType2);
  lib->control.frontEnd.controlShadow = 0xFF;
  EXPECT_EQ(zyrakInitializeLC_2(123, 0), 1);
  EXPECT_EQ(Heads(4), (std::vector<std::vector<uint8_t>>{
                          {214, 0, 24, 9}, {214, 0, 26, 11}, {214, 0, 27, 0}, {214, 0, 28, 48}, {214, 0, 25, 21}}));
  EXPECT_EQ(Sleeps(), (std::vector<uint32_t>(5, 100)));
  EXPECT_EQ(lib->control.frontEnd.controlShadow, 21);
  EXPECT_EQ(zyrakInitializeLC(0, 40), 1);  // no channel check, nothing done
}

// A kType3 instrument has no board, so initialisation returns 1 and sends nothing.
TEST_F(LaserController, InitialisationDoesNothingWithoutTheBoard) {
  Ready(kType3);
  EXPECT_EQ(zyrakInitializeLC(0, 0), 1);
  EXPECT_TRUE(Received(0).empty());
}

TEST(LaserThermistor, TemperatureFromCount) {
  // rho = 1 (the 25 degree resistance) at V = 1.65 V, count 741.05; the
  // board's formula takes 273 for the kelvin offset.
  EXPECT_NEAR(control::ThermistorCelsius(741), 25.0, 0.2);
  // A lower count is a higher resistance: colder (and the reverse).
  EXPECT_LT(control::ThermistorCelsius(300), 15.0);
  // Count 1023 is above 35 degrees and count 300 below 15, so the conversion rises with the count.
  EXPECT_GT(control::ThermistorCelsius(1023), 35.0);
  // Beyond the table's resistances (no voltage, rho about 73): -273.
  EXPECT_EQ(control::ThermistorCelsius(0), -273.0);
  EXPECT_EQ(control::ThermistorCelsius(20), -273.0);
}

// Each input first writes its selector to register 25, waits 20 ms, then reads a low and a high
// register. Input 5 uses registers 3 and 7, and its raw value 0x3FE comes back as 0x3FC.
TEST_F(LaserController, AdcSelectsTheInputThenReadsItsRegisters) {
  Ready(kType2);
  zyrakInitializeLC(0, 0);
  // One raw count per input, 1 to 5, in order.
  BoardOf(0).adc = {741, 0x2AB, 512, 0x3FF, 0x3FE};
  const struct {
    int32_t input;
    uint8_t control;
    uint8_t lowReg, highReg;
    uint32_t raw;
    double value;
  } cases[] = {
      {1, 18, 4, 8, 741, 25.0},
      {2, 19, 4, 9, 0x2AB, control::ThermistorCelsius(0x2AB)},
      {3, 20, 4, 10, 512, 0.2},
      {4, 21, 4, 11, 0x3FF, 0.0},
      {5, 17, 3, 7, 0x3FC, -1.0},  // input 5: high bits only; value untouched
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Forget();
    uint32_t raw = 0;
    double value = -1.0;
    EXPECT_EQ(zyrakGetADCLC(c.input, &raw, &value, 0), 1);
    EXPECT_EQ(Heads(4), (std::vector<std::vector<uint8_t>>{
                            {211, 0, 25, c.control}, {211, 1, c.lowReg, 0}, {211, 1, c.highReg, 0}}));
    EXPECT_EQ(Sleeps(), std::vector<uint32_t>{20});
    EXPECT_EQ(raw, c.raw);
    EXPECT_NEAR(value, c.value, 0.2);
  }
  // A count of 0 on input 3 gives exactly 11.6, while 512 gave about 0.2.
  BoardOf(0).adc[2] = 0;
  uint32_t raw = 1;
  double volts = 0;
  zyrakGetADCLC(3, &raw, &volts, 0);
  EXPECT_EQ(raw, 0u);
  EXPECT_DOUBLE_EQ(volts, 11.6);
}

// Input 6 matches no case, so it returns 1, sends nothing and leaves raw at 9. A null raw pointer
// gives -1.
TEST_F(LaserController, AdcOfAnUnknownInputDoesNothing) {
  Ready(kType2);
  uint32_t raw = 9;
  double value = 9;
  EXPECT_EQ(zyrakGetADCLC_2(6, &raw, &value, 0), 1);
  EXPECT_TRUE(Received(0).empty());
  EXPECT_EQ(raw, 9u);
  EXPECT_EQ(zyrakGetADCLC(1, nullptr, &value, 0), -1);
}

// 0xABC on output 2 writes 0xC0 (the low nibble shifted up) to register 18, then 0xAB to 19.
// Output 4 of board 1 writes 0x30 to 22 and 0x12 to 23. Output 5 returns 1 and sends nothing.
TEST_F(LaserController, DacWritesItsRegisterPairLowFirst) {
  Ready(kType2);
  EXPECT_EQ(zyrakSetDACLC(2, 0xABC, 0), 1);
  EXPECT_EQ(zyrakSetDACLC_2(4, 0x123, 0), 1);
  EXPECT_EQ(zyrakSetDACLC(5, 0x123, 0), 1);  // no such output
  EXPECT_EQ(Heads(4), (std::vector<std::vector<uint8_t>>{
                          {211, 0, 18, 0xC0}, {211, 0, 19, 0xAB}, {214, 0, 22, 0x30}, {214, 0, 23, 0x12}}));
}

TEST_F(LaserController, WithoutTheBoardAdcAndDacGoToAnalogLineThree) {
  Ready(kType3);
  uint32_t raw = 0;
  double value = 0;
  EXPECT_EQ(zyrakGetADCLC(1, &raw, &value, 0), 1);
  EXPECT_EQ(zyrakSetDACLC(1, 0x123, 0), 1);
  ASSERT_EQ(Received(0).size(), 2u);
  EXPECT_EQ(Heads(2)[0], (std::vector<uint8_t>{43, 3}));
  EXPECT_EQ(Heads(4)[1], (std::vector<uint8_t>{44, 3, 0x01, 0x23}));
}

// Opcode 15 writes words at an address with a length, high byte first: range at 16 (4 bytes),
// power at 20 and IO at 22 (2 bytes each). The two packets with length 2 still carry 0x56, 0x78
// after their word.
TEST_F(LaserController, PowerRangeAndIoWordsOnTheBoard) {
  Ready(kType2);
  EXPECT_EQ(zyrakWriteRangeLC(0x1234, 0x5678, 0), 1);
  EXPECT_EQ(zyrakWritePowerLC(0x9ABC, 0), 1);
  EXPECT_EQ(zyrakWriteIOLC(0x0102, 0), 1);
  EXPECT_EQ(Heads(7), (std::vector<std::vector<uint8_t>>{{15, 16, 4, 0x12, 0x34, 0x56, 0x78},
                                                         {15, 20, 2, 0x9A, 0xBC, 0x56, 0x78},
                                                         {15, 22, 2, 0x01, 0x02, 0x56, 0x78}}));
  uint32_t lo = 0, hi = 0, power = 0, io = 0;
  EXPECT_EQ(zyrakReadPowerLC(&lo, &hi, &power, &io, 0), 1);
  // One opcode 16 read at address 16 returns all four words.
  EXPECT_EQ(Heads(2).back(), (std::vector<uint8_t>{16, 16}));
  EXPECT_EQ(lo, 0x1234u);
  EXPECT_EQ(hi, 0x5678u);
  EXPECT_EQ(power, 0x9ABCu);
  EXPECT_EQ(io, 0x0102u);
}

// On kType3 the same words go into bytes 26 to 33 of the identity block, high byte first. Bytes 25
// and 34 keep their FillIdentity values, and the last packet uses opcode 13.
TEST_F(LaserController, PowerRangeAndIoWordsInTheIdentityBlock) {
  Ready(kType3);
  FillIdentity();
  EXPECT_EQ(zyrakWriteRangeLC(0x1234, 0x5678, 0), 1);
  EXPECT_EQ(zyrakWritePowerLC(0x9ABC, 0), 1);
  EXPECT_EQ(zyrakWriteIOLC(0x0102, 0), 1);
  const auto& id = Mem().identity;
  EXPECT_EQ(std::vector<uint8_t>(id.begin() + 26, id.begin() + 34),
            (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x01, 0x02}));
  EXPECT_EQ(id[25], 25);  // the rest of the block is kept
  EXPECT_EQ(id[34], 34);
  EXPECT_EQ(Received(0).back()[0], 13);
  uint32_t lo = 0, hi = 0, power = 0, io = 0;
  EXPECT_EQ(zyrakReadPowerLC(&lo, &hi, &power, &io, 0), 1);
  EXPECT_EQ(lo, 0x1234u);
  EXPECT_EQ(io, 0x0102u);
}

// Each of the eight words takes two bytes, high first. On kType2 this is board address 64, length
// 16: 1 as 0, 1 and 0x0203 as 2, 3, and register 79 (64 + 15) holds 0x09 from 0x0809. On kType3
// the block starts at byte 34: byte 34 is first[0]'s high byte 0 and byte 49 is 0x09.
TEST_F(LaserController, CalibrationWordsRoundTripOnBothKinds) {
  const uint32_t first[4] = {1, 0x0203, 0xFFFF, 40000};
  const uint32_t second[4] = {5, 6, 7, 0x0809};
  for (uint16_t pid : {kType2, kType3}) {
    SCOPED_TRACE(pid);
    FreshBench();
    Ready(pid);
    FillIdentity();
    EXPECT_EQ(zyrakWriteCal(first, second, 0), 1);
    uint32_t a[4] = {}, b[4] = {};
    EXPECT_EQ(zyrakReadCal(a, b, 0), 1);
    EXPECT_EQ(std::vector<uint32_t>(a, a + 4), std::vector<uint32_t>(first, first + 4));
    EXPECT_EQ(std::vector<uint32_t>(b, b + 4), std::vector<uint32_t>(second, second + 4));
    if (pid == kType2) {
      EXPECT_EQ(Heads(7)[0], (std::vector<uint8_t>{15, 64, 16, 0, 1, 2, 3}));
      EXPECT_EQ(Mem().registers[79], 0x09);
    } else {
      EXPECT_EQ(Mem().identity[34], 0);
      EXPECT_EQ(Mem().identity[49], 0x09);
    }
  }
}

// 90061 s is 1 day, 1 h, 1 min and 1 s (86400 + 3600 + 60 + 1). Seconds, minutes and hours go to
// address 9 and the days, high byte first, to address 30. -1 gives -2.
TEST_F(LaserController, EmissionTimeOnTheBoard) {
  Ready(kType2);
  EXPECT_EQ(zyrakWriteLaserEmitTime(90061, 0), 1);
  EXPECT_EQ(Heads(6), (std::vector<std::vector<uint8_t>>{{15, 9, 3, 1, 1, 1}, {15, 30, 2, 0, 1, 1}}));
  uint32_t s = 0;
  EXPECT_EQ(zyrakReadLaserEmitTime(&s, 0), 1);
  EXPECT_EQ(s, 90061u);
  EXPECT_EQ(zyrakWriteLaserEmitTime(-1, 0), -2);
}

// Registers 9 to 11 hold seconds, minutes and hours, and 30 and 31 hold the days high then low.
// 86460 is 60 + 24 × 3600, and 24855 days is 2147472000 s, plus 7.
TEST_F(LaserController, InvalidStoredTimeReadsZeroAndIsCleared) {
  const struct {
    uint8_t s, m, h;
    uint16_t d;
    uint32_t expect;
  } cases[] = {
      {0, 60, 0, 0, 3600},        // sixty minutes is accepted
      {60, 0, 24, 0, 86460},      // and so are sixty seconds, 24 hours
      {0, 61, 0, 0, 0},           // sixty-one minutes is not
      {61, 0, 0, 0, 0},
      {0, 0, 25, 0, 0},
      {0, 0, 0, 0xFFFF, 0},       // beyond 32 bits signed
      {7, 0, 0, 24855, 2147472007u},  // the last whole day that fits
  };
  Ready(kType2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expect);
    auto& reg = Mem().registers;
    // Seeds the stored time directly in the simulated registers for each case.
    reg[9] = c.s, reg[10] = c.m, reg[11] = c.h, reg[30] = static_cast<uint8_t>(c.d >> 8),
    reg[31] = static_cast<uint8_t>(c.d);
    uint32_t got = 1;
    EXPECT_EQ(zyrakReadLaserEmitTime(&got, 0), 1);
    EXPECT_EQ(got, c.expect);
    const bool cleared = c.expect == 0;
    // An invalid time must zero the stored bytes. A valid one keeps them, so registers 10 and 31
    // read 0 only when they were written as 0.
    EXPECT_EQ(reg[10] == 0 && reg[31] == 0, cleared || (c.m == 0 && c.d == 0));
  }
}

// Bytes 45 to 49 hold seconds, minutes, hours and the days high then low. Byte 44 is kept, and the
// library's laserBlock copy for channel 0 is updated too.
TEST_F(LaserController, EmissionTimeInTheIdentityBlockIsWrittenOnlyFromAStableCopy) {
  Ready(kType3);
  FillIdentity();
  EXPECT_EQ(zyrakWriteLaserEmitTime(90061, 0), 1);
  const auto& id = Mem().identity;
  EXPECT_EQ(std::vector<uint8_t>(id.begin() + 45, id.begin() + 50), (std::vector<uint8_t>{1, 1, 1, 0, 1}));
  EXPECT_EQ(id[44], 44);
  EXPECT_EQ((*lib->channels[0].laserBlock)[45], 1);
  uint32_t s = 0;
  EXPECT_EQ(zyrakReadLaserEmitTime(&s, 0), 1);
  EXPECT_EQ(s, 90061u);

  // Minutes 61 in the block: reads 0, the five bytes are zeroed, the rest kept.
  Mem().identity[46] = 61;
  // Minutes 61 make the read give 0 and zero bytes 45 to 49, while byte 44 keeps 44.
  EXPECT_EQ(zyrakReadLaserEmitTime(&s, 0), 1);
  EXPECT_EQ(s, 0u);
  EXPECT_EQ(std::vector<uint8_t>(id.begin() + 45, id.begin() + 50), (std::vector<uint8_t>(5, 0)));
  EXPECT_EQ(id[44], 44);
}

// An all-zero block, or one with range bytes 28 and 29 zeroed, makes the write return -1 after
// opcode 12 reads only.
TEST_F(LaserController, EmissionTimeWriteRefusesAnEmptyOrRangelessBlock) {
  Ready(kType3);
  Mem().identity.fill(0);
  EXPECT_EQ(zyrakWriteLaserEmitTime(10, 0), -1);
  EXPECT_EQ(Received(0).size(), 3u);  // three reads, no write
  FillIdentity();
  Mem().identity[28] = 0;
  Mem().identity[29] = 0;
  Forget();
  EXPECT_EQ(zyrakWriteLaserEmitTime(10, 0), -1);
  EXPECT_EQ(Received(0).size(), 4u);  // one read and three checks, no write
  // Every packet is a read, so the block was never written.
  for (const auto& p : Received(0)) EXPECT_EQ(p[0], 12);
}

// While the instrument is silent, each read returns -1, leaves its outputs at 5 and sends no
// opcode 15 write. On kType3, the emission-time write sends no opcode 13 write.
TEST_F(LaserController, SilentInstrumentReadsFailAndNothingIsCleared) {
  Ready(kType2);
  Inst(0).SetFault(sim::Fault::Silent);
  uint32_t s = 5, lo = 5, hi = 5, power = 5, io = 5;
  uint32_t cal[4] = {5, 5, 5, 5};
  uint8_t v = 5;
  EXPECT_EQ(zyrakReadLaserEmitTime(&s, 0), -1);
  EXPECT_EQ(zyrakReadPowerLC(&lo, &hi, &power, &io, 0), -1);
  EXPECT_EQ(zyrakReadCal(cal, cal, 0), -1);
  EXPECT_EQ(zyrakRegisterControl(1, 3, &v, 0), -1);
  EXPECT_EQ(s, 5u);
  EXPECT_EQ(lo, 5u);
  EXPECT_EQ(cal[0], 5u);
  EXPECT_EQ(v, 5);
  for (const auto& p : Received(0)) EXPECT_NE(p[0], 15);  // no write: the stored time is kept

  FreshBench();
  Ready(kType3);
  FillIdentity();
  Inst(0).SetFault(sim::Fault::Silent);
  EXPECT_EQ(zyrakWriteLaserEmitTime(10, 0), -1);
  for (const auto& p : Received(0)) EXPECT_NE(p[0], 13);
}

TEST_F(LaserController, PortLinesKeepOnlyTheLibrarysCopy) {
  Ready(kType2);
  int32_t bit = 7;
  EXPECT_EQ(zyrakGetPortIOLC(5, &bit, 0), -1);
  EXPECT_EQ(zyrakSetPortIOLC(0, 1, 0), -1);
  EXPECT_EQ(zyrakSetPortIOLC(1, 1, 0), 1);
  EXPECT_EQ(lib->control.frontEnd.portByte, 0x80);
  EXPECT_EQ(zyrakSetPortIOLC(1, -1, 0), 1);  // negative: unchanged
  EXPECT_EQ(lib->control.frontEnd.portByte, 0x80);
  lib->control.frontEnd.portByte = 0x08;
  EXPECT_EQ(zyrakGetPortIOLC(1, &bit, 0), 1);
  EXPECT_EQ(bit, 1);
  EXPECT_TRUE(Received(0).empty());
  EXPECT_EQ(zyrakPortControlLC(1, 2, 3, 4, 0), 1);
}

}  // namespace
}  // namespace zyrak::testing
