// Side lines end to end: the packets of every export in each dialect, the
// shutter-control tables, the text lines of bridged models, the inputs read
// back from the simulated instrument, the external status and pulses, and
// what a silent instrument leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "control/Lines.h"

namespace zyrak::testing {
namespace {

using SideLines = ControlFixture;

struct PacketCase {
  const char* name;
  std::function<int32_t()> call;
  int32_t result;
  sim::Packet packet;
};

// One packet each, whole 64 bytes compared: the bytes a command does not name
// travel as zeros.
TEST_F(SideLines, BinaryPacketsOfEachExport) {
  One(kType2);
  const std::vector<PacketCase> cases = {
      {"open", [] { return zyrakShutterOpen(0); }, 1, Bytes({26, 1})},
      {"close", [] { return zyrakShutterClose(0); }, 1, Bytes({25, 1})},
      {"2d", [] { return zyrakShutterAccess2D(7, 0); }, 1, Bytes({23, 7})},
      {"inverse", [] { return zyrakShutterInverse(5, 0); }, 1, Bytes({24, 5})},
      {"led on", [] { return zyrakLEDOn(0); }, 1, Bytes({25, 0x20})},
      {"led off", [] { return zyrakLEDOff(0); }, 1, Bytes({26, 0x20})},
      {"led delay", [] { return zyrakLEDDelay(0x1234, 0); }, 1, Bytes({27, 0x12, 0x34})},
      {"ttl out", [] { return zyrakSetTTLOut(2, 5, 0, 0); }, 1, Bytes({41, 2, 1, 0})},
      {"ext laser", [] { return zyrakSetExtLaser(5, 0); }, 1, Bytes({130, 1, 1})},
      {"ext shutter", [] { return zyrakSetExtShutter(0, 0); }, 1, Bytes({130, 2, 0})},
      {"ext sync", [] { return zyrakSetExtSync(1, 0); }, 1, Bytes({130, 3, 1})},
      {"eos", [] { return zyrakSetEOSPulse(0x0102, 0); }, 1, Bytes({35, 3, 1, 2})},
      {"pulse delay", [] { return zyrakSetPulseDelayUSB(0x0304, 0); }, 1, Bytes({21, 4, 3})},
      {"ext pulse", [] { return zyrakSetExtPulse(1, 40, 800, 39200, 5, 1, 0); }, 2000001,
       Bytes({130, 4, 1, 40, 0, 0x20, 3, 0x20, 0x99, 5, 0, 1})},
  };
  for (const auto& c : cases) {
    Mark();
    EXPECT_EQ(c.call(), c.result) << c.name;
    const auto sent = Since();
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0], c.packet) << c.name;
  }
  EXPECT_EQ(SimLines().outputBits, 0x01);  // opened, then closed; lit, then dark
  EXPECT_EQ(SimLines().shutter2D, 7);
  EXPECT_EQ(SimLines().ledDelay, 0x1234);
  EXPECT_EQ(SimLines().pulse.gap, 39200);
  EXPECT_EQ(SimLines().eosPulse, 0x0102);
  EXPECT_TRUE(SimLines().extLaser);
}

// Shutter commands belong to UsbType 2; the analog output to the others.
TEST_F(SideLines, WrongDialectSendsNothing) {
  One(kType3);
  Mark();
  EXPECT_EQ(zyrakShutterOpen(0), 1);
  EXPECT_EQ(zyrakShutterClose(0), 1);
  EXPECT_EQ(zyrakShutterAccess2D(1, 0), 1);
  EXPECT_EQ(zyrakShutterInverse(1, 0), -1);
  EXPECT_EQ(zyrakShutterControl(1, 1, 0), -1);
  EXPECT_TRUE(Since().empty());
  EXPECT_EQ(zyrakSetAnalogOut(1, 0x0ABC, 0), 1);
  ASSERT_EQ(Since().size(), 1u);
  EXPECT_EQ(Since()[0], Bytes({44, 1, 0x0A, 0xBC}));
  EXPECT_EQ(SimLines().analogOut[1], 0x0ABC);
  EXPECT_EQ(zyrakSetExtPulse(1, 40, 800, 39200, 5, 1, 0), 200040);
}

TEST_F(SideLines, AnalogOutputIsRefusedOnType2) {
  One(kType2);
  EXPECT_EQ(zyrakSetAnalogOut(1, 5, 0), -1);
  EXPECT_TRUE(Since().empty());
}

struct ControlCase {
  int32_t a, b;
  std::vector<std::pair<uint8_t, uint8_t>> packets;
  std::vector<std::string> texts;
};

const std::vector<ControlCase> kControlCases = {
    {-1, -1, {}, {}},
    {-1, 0, {{26, 1}}, {"U11\r\n"}},
    {-1, 1, {{25, 1}}, {"U10\r\n"}},
    {0, -1, {{25, 2}}, {"U1\r\n"}},
    {1, -1, {{26, 2}}, {"U0\r\n"}},
    {1, 1, {{26, 2}, {25, 1}}, {"U1\r\n", "U11\r\n"}},
    {1, 0, {{26, 3}}, {"U1\r\n", "U10\r\n"}},
    {0, 1, {{25, 3}}, {"U0\r\n", "U11\r\n"}},
    {0, 0, {{25, 2}, {26, 1}}, {"U0\r\n", "U10\r\n"}},
};

TEST_F(SideLines, ShutterControlBinaryTable) {
  One(kType2);
  for (const auto& c : kControlCases) {
    Mark();
    EXPECT_EQ(zyrakShutterControl(c.a, c.b, 0), 1);
    const auto sent = Since();
    ASSERT_EQ(sent.size(), c.packets.size()) << c.a << "," << c.b;
    for (size_t i = 0; i < sent.size(); ++i)
      EXPECT_EQ(sent[i], Bytes({c.packets[i].first, c.packets[i].second})) << c.a << "," << c.b;
  }
}

// Bridged models and input mode 20 get text lines, 250 ms before each.
TEST_F(SideLines, ShutterControlTextTable) {
  for (int32_t mode : {kBridgedMode, 20}) {
    FreshBench();
    One(kType2, mode);
    for (const auto& c : kControlCases) {
      Mark();
      clock->ClearSleeps();
      EXPECT_EQ(zyrakShutterControl(c.a, c.b, 0), 1);
      const auto sent = Since();
      ASSERT_EQ(sent.size(), c.texts.size()) << mode << ": " << c.a << "," << c.b;
      for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i][0], 18);
        EXPECT_EQ(TextOf(sent[i]), c.texts[i]);
        EXPECT_EQ(sent[i][1], c.texts[i].size() - 1);
      }
      EXPECT_EQ(clock->Sleeps(), std::vector<uint32_t>(std::max<size_t>(1, c.texts.size()), 250));
      EXPECT_EQ(lib->serialBusy, 0);
    }
  }
}

TEST_F(SideLines, TextLinesOfBridgedModels) {
  One(kType2, kBridgedMode);
  struct Case {
    std::function<int32_t()> call;
    std::string text;
  };
  const std::vector<Case> cases = {
      {[] { return zyrakShutterOpen(0); }, "U1\r\n"},
      {[] { return zyrakShutterClose(0); }, "U0\r\n"},
      {[] { return zyrakSetTTLOut(0, 1, 1, 0); }, "U0\r\n"},  // 1 xor 1 = 0
      {[] { return zyrakSetTTLOut(0, 1, 0, 0); }, "U1\r\n"},
      {[] { return zyrakSetTTLOut(3, 0, 1, 0); }, "U11\r\n"},
      {[] { return zyrakSetTTLOut(3, 2, 0, 0); }, "U10\r\n"},   // bit 0 of 2 is 0
      {[] { return zyrakSetShutterReg(2, 0); }, "spU10\r\n"},
      {[] { return zyrakSetShutterReg(1, 0); }, "spU110\r\n"},
  };
  for (const auto& c : cases) {
    Mark();
    EXPECT_EQ(c.call(), 1);
    const auto sent = Since();
    ASSERT_EQ(sent.size(), 1u) << c.text;
    EXPECT_EQ(sent[0][0], 18);
    EXPECT_EQ(sent[0][1], c.text.size() - 1) << c.text;
    EXPECT_EQ(TextOf(sent[0]), c.text);
  }
  EXPECT_EQ(SimLines().textLines[0], 1);
  EXPECT_EQ(SimLines().textLines[1], 0);
  EXPECT_EQ(SimLines().shutterRegister, "spU110");
  // Access2D and Inverse have no text form: nothing travels.
  Mark();
  EXPECT_EQ(zyrakShutterAccess2D(1, 0), 1);
  EXPECT_EQ(zyrakShutterInverse(1, 0), 1);
  EXPECT_TRUE(Since().empty());
}

// Input mode 6 drives its one output through the shutter bit.
TEST_F(SideLines, TtlOutOfMode6) {
  One(kType2, 6);
  EXPECT_EQ(zyrakSetTTLOut(0, 1, 0, 0), 1);
  EXPECT_EQ(zyrakSetTTLOut(0, 1, 1, 0), 1);
  EXPECT_EQ(zyrakSetTTLOut(1, 1, 0, 0), 1);
  const auto sent = Since();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], Bytes({26, 1}));
  EXPECT_EQ(sent[1], Bytes({25, 1}));
}

TEST_F(SideLines, InputsReadBackInEachDialect) {
  struct Case {
    uint16_t product;
    int32_t mode;
    int32_t line;
    uint32_t ttl;
    uint32_t raw;
    double volts;
  };
  const std::vector<Case> cases = {
      {kType0, 0, 2, 1, 1023, 1023 * 2.28 / 1024},  // 0x03 0xFF: about 2.2778 V
      {kType3, 0, 4, 1, 0x0ABC, 0x0ABC * 2.28 / 1024},
      {kType2, 0, 1, 1, 0x0ABC, 0x0ABC * 2.5 / 4096},
      {kType2, kBridgedMode, 0, 1, 2048, 1.25},
  };
  for (const auto& c : cases) {
    FreshBench();
    One(c.product, c.mode);
    SimLines().ttlIn[static_cast<size_t>(c.line)] = static_cast<uint8_t>(c.ttl);
    SimLines().analogIn[static_cast<size_t>(c.line)] = static_cast<uint16_t>(c.raw);
    uint32_t ttl = 9;
    uint32_t raw = 0;
    double volts = 0;
    EXPECT_EQ(zyrakGetTTLIn(c.line, &ttl, 0), 1);
    EXPECT_EQ(ttl, c.ttl) << c.product << " mode " << c.mode;
    EXPECT_EQ(zyrakGetAnalogIn(static_cast<uint8_t>(c.line), &raw, &volts, 0), 1);
    EXPECT_EQ(raw, c.raw);
    EXPECT_DOUBLE_EQ(volts, c.volts);
    EXPECT_EQ(lib->serialBusy, 0);
  }
  EXPECT_NEAR(1023 * 2.28 / 1024, 2.2778, 1e-4);
}

TEST_F(SideLines, ExternalStatusBecomesLastStatus) {
  One(kType3);
  SimLines().extStatus = 5;
  EXPECT_EQ(zyrakGetExtStatus(0), 5);
  EXPECT_EQ(Since().back(), Bytes({130, 0}));
  EXPECT_EQ(zyrakLEDOn(0), 5);
  EXPECT_EQ(zyrakShutterOpen(0), 5);
  SimLines().extStatus = 0;
  EXPECT_EQ(zyrakGetExtStatus(0), 0);
  EXPECT_EQ(zyrakLEDOff(0), 0);
}

TEST_F(SideLines, PulseCountSetsTheIntegrationTime) {
  One(kType3);
  EXPECT_EQ(zyrakSetPulseNo(3, 0), 30);
  EXPECT_EQ(lib->channels[0].integrationTime, 30);
  EXPECT_EQ(SimLines().pulse.count, 3);
  EXPECT_TRUE(SimLines().pulse.enable);
  EXPECT_EQ(zyrakSetPulseNo(0, 0), 0);
  EXPECT_EQ(lib->channels[0].integrationTime, 30);
  EXPECT_FALSE(SimLines().pulse.enable);
  // A new pair is kept for the next count; a bad channel is refused and
  // keeps the pair.
  EXPECT_EQ(zyrakSetExtPulse(1, 0, 1000, 3000, 1, 1, 0), 4000);
  EXPECT_EQ(zyrakSetPulseNo(2, 40), -55);
  EXPECT_EQ(lib->control.lines.pulseWidth, 1000);
  EXPECT_EQ(zyrakSetPulseNo(2, 0), 2);
  // Totals past 32 bits wrap as the instrument's arithmetic does.
  EXPECT_EQ(control::PulseTotalTime(3, {1, 0, 0x10000, 0, 0x10000, 0}), 0);
  EXPECT_EQ(control::PulseTotalTime(2, {1, 0, 200000, 0, 2000, 0}), INT32_MAX);
}

// A silent instrument: every query gives up after its one time-out, reports
// failure and leaves the caller's values and LastStatus alone.
TEST_F(SideLines, SilentInstrumentQueriesFailWithinTheirTimeOut) {
  One(kType3, 0, sim::Fault::Silent);
  uint32_t ttl = 77, raw = 77;
  double volts = 7.5;
  const std::vector<std::function<int32_t()>> queries = {
      [&] { return zyrakGetTTLIn(0, &ttl, 0); },
      [&] { return zyrakGetAnalogIn(0, &raw, &volts, 0); },
      [&] { return zyrakGetExtStatus(0); },
  };
  for (const auto& q : queries) {
    const double t0 = clock->NowMs();
    EXPECT_EQ(q(), -1);
    EXPECT_LE(clock->NowMs() - t0, 10'500);
  }
  EXPECT_EQ(ttl, 77u);
  EXPECT_EQ(raw, 77u);
  EXPECT_EQ(lib->lastStatus, 1);
  EXPECT_EQ(lib->serialBusy, 0);
}

TEST_F(SideLines, EntryFrame) {
  EXPECT_EQ(zyrakLEDOn(0), -1);  // nothing on the bus
  One(kType2);
  uint32_t v = 0;
  double d = 0;
  for (int32_t ch : {-1, 32}) {
    EXPECT_EQ(zyrakShutterControl(0, 0, ch), -55);
    EXPECT_EQ(zyrakGetTTLIn(0, &v, ch), -55);
    EXPECT_EQ(zyrakSetExtPulse(1, 0, 1, 1, 1, 1, ch), -55);
  }
  EXPECT_EQ(zyrakGetTTLIn(0, nullptr, 0), -1);
  EXPECT_EQ(zyrakGetAnalogIn(0, &v, nullptr, 0), -1);
  (void)d;
  // The inverse goes through the channel's driver index: after a
  // renumbering it holds 157 (-99 as a signed byte), which is no channel.
  lib->channels[0].link.index = 157;
  EXPECT_EQ(zyrakShutterInverse(1, 0), -55);
}

}  // namespace
}  // namespace zyrak::testing
