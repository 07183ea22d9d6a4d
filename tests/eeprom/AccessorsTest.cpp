// Parameter accessors: coefficients, codes, x-axis flag, offset time and the
// device instance IDs, end to end on the bench.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "EepromFixture.h"
#include "usb/Opcodes.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using Accessors = EepromFixture;

TEST_F(Accessors, CoefficientsComeFromTheBenchAndRoundToSixDecimals) {
  sim::InstrumentConfig c = Instrument(kType3);
  c.wavelengthCoefs = {351.25, 0.2875, -1.5e-5, 2e-9};
  Plug({c});
  int32_t status = 0;
  std::array<double, 8> k{};
  ASSERT_EQ(zyrakGetCoeff(&status, k.data(), 0), 1);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(k, (std::array<double, 8>{351.25, 0.2875, -1.5e-5, 2e-9, 0, 0, 0, 0}));

  const std::array<double, 8> in = {1.23456789, 0.5, 1.5e-7, -2, 0, 0, 0, 7};
  ASSERT_EQ(zyrakSetCoeff(&status, in.data(), 0), 1);
  EXPECT_EQ(status, 4);
  const std::string text = sim::StreamToText(Mem().text);
  EXPECT_NE(text.find("coefs_a0=1.234568\n"), std::string::npos);
  EXPECT_NE(text.find("coefs_a2=0.000000\n"), std::string::npos);
  ASSERT_EQ(zyrakGetCoeff(&status, k.data(), 0), 1);
  EXPECT_EQ(k, (std::array<double, 8>{1.234568, 0.5, 0, -2, 0, 0, 0, 7}));
  EXPECT_FALSE(std::filesystem::exists(lib->tempDir.Path() / "ParaTemp.ini"));
}

TEST_F(Accessors, FailedTextReadIsReportedThroughStatus) {
  PlugWithText(kType2, "");
  int32_t status = 0;
  std::array<double, 8> k{};
  EXPECT_EQ(zyrakGetCoeff(&status, k.data(), 0), -1);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(zyrakGetCoeff(nullptr, k.data(), 0), -1);
  EXPECT_EQ(zyrakGetCoeff(&status, k.data(), 40), -55);
}

TEST_F(Accessors, TextCodesAreZeroFilled) {
  PlugWithText(kType3, "[COMMON]\nc_code=AB\n[EEPROM]\nHardware Code=HW-0123456789\n");
  char c[6];
  std::memset(c, 'z', sizeof c);
  ASSERT_EQ(zyrakGetCCode(c, 0), 1);
  EXPECT_EQ(std::string(c, 6), std::string("AB\0\0\0\0", 6));
  char h[10];
  ASSERT_EQ(zyrakGetHardwareCode(h, 0), 1);
  EXPECT_EQ(std::string(h, 10), "HW-0123456");
  ASSERT_EQ(zyrakSetCCode("QRSTUVW", 0), 1);
  ASSERT_EQ(zyrakGetCCode(c, 0), 1);
  EXPECT_EQ(std::string(c, 6), "QRSTUV");

  // A value that would break the text on the wire is refused, nothing sent.
  const size_t before = Received(0).size();
  for (const char* bad : {"A\nB", "A\x07", "A\x08" "B", "HW\r"}) {
    EXPECT_EQ(zyrakSetCCode(bad, 0), -2);
    EXPECT_EQ(zyrakSetHardwareCode(bad, 0), -2);
  }
  EXPECT_EQ(Received(0).size(), before);
}

TEST_F(Accessors, RegisterCodesFallBackToTheText) {
  PlugWithText(kType2, "[COMMON]\nc_code=WXYZ12\n[EEPROM]\nHardware Code=H1\n");
  char c[4];
  ASSERT_EQ(GetCCode(c, 0), 1);  // register 24 holds 0xFF
  EXPECT_EQ(std::string(c, 4), "WXYZ");
  ASSERT_EQ(SetCCode("ABCD", 0), 1);
  ASSERT_EQ(GetCCode(c, 0), 1);
  EXPECT_EQ(std::string(c, 4), "ABCD");
  EXPECT_EQ(std::string(lib->channels[0].deviceIdBlock->data(), lib->channels[0].deviceIdBlock->data() + 4), "ABCD");
  char h[10];
  EXPECT_EQ(GetHardwareCode0(h, 0), -55);
  ASSERT_EQ(GetHardwareCode(h, 0), 1);
  EXPECT_EQ(std::string(h, 10), std::string("H1\0\0\0\0\0\0\0\0", 10));
}

TEST_F(Accessors, IdentityBlockCodesOnType3) {
  PlugWithText(kType3, "[COMMON]\nc_code=TXT001\n[EEPROM]\nHardware Code=TEXTHW\n");
  char c[4];
  ASSERT_EQ(GetCCode(c, 0), 1);
  EXPECT_EQ(std::string(c, 4), "TXT0");  // the block is blank
  ASSERT_EQ(SetCCode("AB", 0), 1);        // a short code is not read past its end
  EXPECT_EQ((std::vector<uint8_t>(Mem().identity.begin() + 16, Mem().identity.begin() + 22)),
            (std::vector<uint8_t>{'A', 'B', 0, 0, 0, 0}));
  ASSERT_EQ(SetHardwareCode("0123456789", 0), 1);
  EXPECT_EQ(Mem().identity[0], op::kWriteIdentity);
  char h[10];
  ASSERT_EQ(GetHardwareCode0(h, 0), 1);
  EXPECT_EQ(std::string(h, 10), "0123456789");
  EXPECT_EQ(std::string(lib->channels[0].hardwareCodeBlock->data(), lib->channels[0].hardwareCodeBlock->data() + 10),
            "0123456789");
}

TEST_F(Accessors, XAxisByteIsStoredButTheLoadedFlagStays) {
  PlugOne(kType3);
  ASSERT_EQ(zyrakTestUSB(0, 2048, 0, 0, 0), 1);
  int32_t x = -1;
  ASSERT_EQ(zyrakGetXaxisInverseByte(&x, 0), 1);
  EXPECT_EQ(x, 0);
  ASSERT_EQ(zyrakSetXaxisInverseByte(1, 0), 1);
  ASSERT_EQ(zyrakGetXaxisInverseByte(&x, 0), 1);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(lib->channels[0].xAxisReversed, 0);
}

TEST_F(Accessors, OffsetTimeFillsTheEmptyRegisterFromTheText) {
  PlugWithText(kType3, "[SPECTROMETER]\nspectrometer_type=28\n[QX340E_S7031_0906]\ninttime_base=30\n"
                       "[QX340E_S7031_1006]\ninttime_base=40\n");
  int32_t v = 0;
  ASSERT_EQ(zyrakGetOffsetTime(&v, 0), 1);  // LastStatus
  EXPECT_EQ(v, 40);
  EXPECT_EQ(Mem().registers[11], 40);
  ASSERT_EQ(Received(0, op::kReadRegisters).size(), 1u);
  EXPECT_EQ(Received(0, op::kReadRegisters)[0][1], 11);
  const auto w = Received(0, op::kWriteRegisters);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(Head(w[0], 4), (std::vector<uint8_t>{15, 11, 1, 40}));
  const size_t reads = Received(0, op::kEepromPageRead).size();
  v = 0;
  ASSERT_EQ(zyrakGetOffsetTime(&v, 0), 1);
  EXPECT_EQ(v, 40);
  EXPECT_EQ(Received(0, op::kEepromPageRead).size(), reads);
}

TEST_F(Accessors, DeviceIdsReportAChangedCountOnce) {
  uint32_t n = 99;
  EXPECT_EQ(zyrakUpdateDeviceID(&n), -1);  // nothing attached
  EXPECT_EQ(n, 0u);

  Plug({Instrument(kType3), Instrument(0x1234, 0x04B4), Instrument(kType2)});
  EXPECT_EQ(zyrakUpdateDeviceID(&n), 1);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(zyrakUpdateDeviceID(&n), -1);
  char id[261] = {};
  ASSERT_EQ(zyrakGetDeviceID0(id, 0), 1);
  EXPECT_STREQ(id, "USB\\VID_7A2E&PID_2ED0\\SIM0001");
  ASSERT_EQ(zyrakGetDeviceID(id, 1), 1);
  EXPECT_STREQ(id, "USB\\VID_7A2E&PID_2EC3\\SIM0001");
  std::memset(id, 'q', sizeof id);
  ASSERT_EQ(zyrakGetDeviceID0(id, 5), 1);  // empty slot: nothing written
  EXPECT_EQ(id[0], 'q');
  ASSERT_EQ(zyrakGetDeviceID(id, 5), 1);   // empty slot: empty text
  EXPECT_EQ(id[0], '\0');
  EXPECT_EQ(zyrakGetDeviceID0(id, 32), -3);
  EXPECT_EQ(zyrakUpdateDeviceID(nullptr), -1);
}

}  // namespace
}  // namespace zyrak::testing
