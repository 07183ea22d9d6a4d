// The cooler: curve conversions against hand-computed values, the reading
// of every conversion mode in both byte orders, the setpoint in text and as
// an analog count, and the stored temperature offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlFixture.h"
#include "control/Thermistor.h"

namespace zyrak::testing {
namespace {

using Cooler = ControlFixture;

TEST(Thermistor, CurvesAgainstHandComputedValues) {
  EXPECT_NEAR(control::CurveB(1.0), 25.0, 1e-4);  // R = R25
  EXPECT_NEAR(control::CurveC(10000), 25.15, 1e-6);
  EXPECT_NEAR(control::CurveA(10000, 273.0), 10.0612, 1e-4);
  EXPECT_NEAR(control::CurveA(10000, 273.15), 9.9112, 1e-4);
  EXPECT_DOUBLE_EQ(control::LinearSensor(0.75), 25.0);
  // Analog cooler counts: the fits give R = 10k at 25 degrees, V = 0.75.
  EXPECT_EQ(control::CoolerSetpointCount(25), 1347);
  EXPECT_EQ(control::CoolerSetpointCount(10), 1796);
  EXPECT_EQ(control::CoolerSetpointCount(-10), 2287);
  // Far outside the fits the count stays on the divider's ends.
  EXPECT_EQ(control::CoolerSetpointCount(-273), 2694);
  EXPECT_EQ(control::CoolerSetpointCount(INT32_MAX), 0);
}

struct ReadCase {
  uint16_t product;
  int32_t selector;
  uint16_t raw;
  uint8_t byte1;       // sensor byte sent
  int32_t result;
  double temperature;  // 1000 = not written
};

// Raw 1229 on UsbType 2 is 0.7503 V: a thermistor ratio of about 1.
const std::vector<ReadCase> kReadCases = {
    {kType2, 0x01, 1229, 1, 1, 24.98155},   // mode 0, sensor 1: curve B
    {kType2, 0x00, 1229, 0, 1, 24.97558},   // mode 0, sensor 0: curve A of the ohms
    {kType2, 0x04, 1229, 4, 1, 0.750305},   // mode 0, other sensors: volts
    {kType2, 0x12, 1229, 2, 1, 25.03053},   // mode 1: linear sensor
    {kType2, 0x20, 1229, 0, 1, 24.98155},   // mode 2, sensor 0: curve B
    {kType2, 0x23, 1229, 3, 1, 25.03053},   // mode 2, sensor 3: linear
    {kType2, 0x25, 1229, 5, 1, 0.750305},   // mode 2, other: volts
    {kType2, 0x30, 1229, 0, 1, 1000},       // mode 3: nothing converted
    {kType2, 0x01, 4000, 1, 1, 0},          // past 1.5 V: no positive ratio
    {kType0, 0x05, 512, 5, 1, 64.0},        // whole selector sent; linear of 2.28 V / 1024
    {kType3, 0x12, 337, 2, 1, 24.97874},    // mode 1: curve B of 0.7504 V
    {kType3, 0x12, 0, 2, -1, 0},            // no positive ratio: -1, temperature 0
};

TEST_F(Cooler, ReadTemperatureInEveryMode) {
  for (const auto& c : kReadCases) {
    FreshBench();
    One(c.product);
    SimLines().sensorRaw[c.byte1 & 0x0F] = c.raw;
    uint32_t raw = 0;
    double t = 1000;
    EXPECT_EQ(zyrakReadTemperature(c.selector, &raw, &t, 0), c.result) << std::hex << c.selector;
    EXPECT_EQ(raw, c.raw);
    EXPECT_NEAR(t, c.temperature, 1e-4) << std::hex << c.product << " " << c.selector;
    const auto sent = Since();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Bytes({30, c.byte1}));
  }
}

TEST_F(Cooler, BridgedModelsAnswerInNumbers) {
  One(kType2, kBridgedMode);
  // The setpoint text carries its full length in byte 1; the instrument's
  // acknowledgement is read and dropped.
  for (int32_t s : {220, 300}) {
    Mark();
    EXPECT_EQ(zyrakSetTemperature(s, 0), 1);
    const auto sent = Since();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1], 8);
    EXPECT_EQ(TextOf(sent[0]), "sct" + std::to_string(s) + "\r\n");
  }
  EXPECT_EQ(SimLines().setpoint, 300);
  uint32_t raw = 5;
  double t = 5;
  EXPECT_EQ(zyrakReadTemperature(0x01, &raw, &t, 0), 300);  // "?sct" answers the setpoint
  EXPECT_EQ(TextOf(Since().back()), "?sct\r\n");
  EXPECT_EQ(raw, 5u);
  EXPECT_EQ(zyrakSetTemperatureUSB(0, 250, 0), 1);
  EXPECT_EQ(SimLines().setpoint, 250);
  EXPECT_EQ(zyrakSetTemperatureUSB(0, 219, 0), -2);

  SimLines().sensorDigits[81] = 10000;
  SimLines().sensorDigits[11] = 10000;
  SimLines().sensorDigits[5] = 42;
  EXPECT_EQ(zyrakQueryTemperature(81, &raw, &t, 0), 1);
  EXPECT_EQ(raw, 10000u);
  EXPECT_NEAR(t, 25.15, 1e-6);
  EXPECT_EQ(TextOf(Since().back()), "?t81\r\n");
  EXPECT_EQ(Since().back()[1], 5);
  EXPECT_EQ(zyrakQueryTemperature(11, &raw, &t, 0), 1);
  EXPECT_NEAR(t, 10.0612, 1e-4);
  t = 1000;
  EXPECT_EQ(zyrakQueryTemperature(5, &raw, &t, 0), 1);
  EXPECT_EQ(raw, 42u);
  EXPECT_EQ(t, 1000);
}

TEST_F(Cooler, SetpointRangeIsTestedBeforeTheChannel) {
  for (int32_t s : {219, 301}) {
    EXPECT_EQ(zyrakSetTemperature(s, 99), -2);
    EXPECT_EQ(lib->initFlag, 0);  // no discovery either
  }
  One(kType2);
  uint32_t raw = 0;
  double t = 0;
  EXPECT_EQ(zyrakQueryTemperature(81, &raw, &t, 0), -1);  // not bridged
  EXPECT_EQ(zyrakSetTemperatureUSB(0, 250, 0), -55);
  EXPECT_TRUE(Since().empty());
  EXPECT_EQ(zyrakSetTemperature(250, 99), -55);
}

TEST_F(Cooler, AnalogCoolerDriveSendsTheCount) {
  One(kType0);
  for (auto [setpoint, count] : std::vector<std::pair<int32_t, uint16_t>>{{25, 1347}, {10, 1796}, {-10, 2287}}) {
    Mark();
    EXPECT_EQ(zyrakSetTemperatureUSB(2, setpoint, 0), 1);
    ASSERT_EQ(Since().size(), 1u);
    EXPECT_EQ(Since()[0], Bytes({44, 2, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)}));
    EXPECT_EQ(SimLines().analogOut[2], count);
  }
}

TEST_F(Cooler, StoredOffsets) {
  One(kType3);
  auto& reg = sim::Memory(Inst(0).Firmware()).registers;
  double v = 1.25;
  EXPECT_EQ(zyrakAccessDeltaTemp(1, &v, 0), 1);
  EXPECT_DOUBLE_EQ(v, 1.25001);
  EXPECT_EQ(Since().back(), Bytes({15, 14, 1, 12}));
  EXPECT_EQ(reg[14], 12);
  reg[14] = 0xF6;
  EXPECT_EQ(zyrakAccessDeltaTemp(0, &v, 0), 1);
  EXPECT_DOUBLE_EQ(v, -1.0);
  EXPECT_EQ(Since().back(), Bytes({16, 0}));

  double a = 1.25, b = -0.5;
  Mark();
  EXPECT_EQ(zyrakAccessDeltaTemp1(1, &a, &b, 0), 1);
  ASSERT_EQ(Since().size(), 2u);
  EXPECT_EQ(Since()[0], Bytes({15, 14, 1, 12}));
  EXPECT_EQ(Since()[1], Bytes({15, 13, 1, 0xFB}));  // -0.50001 -> -5
  a = b = 0;
  EXPECT_EQ(zyrakAccessDeltaTemp1(0, &a, &b, 0), 1);
  EXPECT_DOUBLE_EQ(a, 1.2);
  EXPECT_DOUBLE_EQ(b, -0.5);

  // An offset the signed byte cannot hold is refused, nothing sent.
  Mark();
  v = 13.0;
  EXPECT_EQ(zyrakAccessDeltaTemp(1, &v, 0), -2);
  a = 1.0, b = -20.0;
  EXPECT_EQ(zyrakAccessDeltaTemp1(1, &a, &b, 0), -2);
  EXPECT_EQ(zyrakAccessDeltaTemp(2, &v, 0), 1);  // other operations: nothing
  EXPECT_TRUE(Since().empty());
  EXPECT_EQ(reg[14], 12);
}

TEST_F(Cooler, SilentInstrumentQueriesFailWithinTheirTimeOut) {
  One(kType2, kBridgedMode, sim::Fault::Silent);
  uint32_t raw = 77;
  double t = 7.5;
  double d = 3;
  // Each: the 400 ms first open at most, the bridge's 500 ms, one time-out.
  const auto within = [&](const auto& query) {
    const double t0 = clock->NowMs();
    EXPECT_EQ(query(), -1);
    EXPECT_LE(clock->NowMs() - t0, 10'900);
  };
  within([&] { return zyrakReadTemperature(0x01, &raw, &t, 0); });
  within([&] { return zyrakQueryTemperature(81, &raw, &t, 0); });
  lib->channels[0].inputMode = 0;
  within([&] { return zyrakReadTemperature(0x01, &raw, &t, 0); });
  within([&] { return zyrakAccessDeltaTemp(0, &d, 0); });
  EXPECT_EQ(raw, 77u);
  EXPECT_EQ(t, 7.5);
}

}  // namespace
}  // namespace zyrak::testing
