// Parameter accessors: coefficients, codes, x-axis flag, offset time and the
// device instance IDs, end to end on the bench.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "EepromFixture.h"
#include "usb/Opcodes.h"
#include "zyrakusb.h"

namespace zyrak::testing {
namespace {

using Accessors = EepromFixture;

// The bench supplies four terms; the other four of the eight slots read back as 0.
TEST_F(Accessors, CoefficientsComeFromTheBenchAndRoundTrip) {
  sim::InstrumentConfig c = Instrument(kType3);
  c.wavelengthCoefs = {351.25, 0.2875, -1.5e-5, 2e-9};
  Plug({c});
  int32_t status = 0;
  std::array<double, 8> k{};
  // On this type-3 instrument a good read returns 1 and sets status to 4.
  ASSERT_EQ(zyrakGetCoeff(&status, k.data(), 0), 1);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(k, (std::array<double, 8>{351.25, 0.2875, -1.5e-5, 2e-9, 0, 0, 0, 0}));

  // Six decimals would store the small terms as 0 and cut the others:
  // read -> write back would wipe a calibration.
  const std::array<double, 8> in = {345.6789012345, 0.5, -1.5e-7, 2.5e-10, 1.23456789, -2, 1e300, 7};
  // The stored text keeps enough digits for each term: 0.5 still shows as 0.500000, while −1.5e-7
  // becomes −0.00000015 rather than a six-decimal −0.000000.
  ASSERT_EQ(zyrakSetCoeff(&status, in.data(), 0), 1);
  EXPECT_EQ(status, 4);
  const std::string text = sim::StreamToText(Mem().text);
  for (const char* line : {"coefs_a0=345.6789012345\n", "coefs_a1=0.500000\n", "coefs_a2=-0.00000015\n",
                           "coefs_a3=0.00000000025\n", "coefs_b0=1.23456789\n", "coefs_b3=7.000000\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  ASSERT_EQ(zyrakGetCoeff(&status, k.data(), 0), 1);
  // The read-back matches every double exactly, 1e300 included.
  EXPECT_EQ(k, in);
  // The write leaves no ParaTemp.ini in the library's temporary directory.
  EXPECT_FALSE(std::filesystem::exists(lib->tempDir.Path() / "ParaTemp.ini"));
}

TEST_F(Accessors, FailedTextReadIsReportedThroughStatus) {
  // An empty parameter text makes reads fail: −1, with status −2.
  PlugWithText(kType2, "");
  int32_t status = 0;
  std::array<double, 8> k{};
  EXPECT_EQ(zyrakGetCoeff(&status, k.data(), 0), -1);
  EXPECT_EQ(status, -2);
  // A null status pointer also gives −1; channel 40 is out of range and gives −55.
  EXPECT_EQ(zyrakGetCoeff(nullptr, k.data(), 0), -1);
  EXPECT_EQ(zyrakGetCoeff(&status, k.data(), 40), -55);
}

TEST_F(Accessors, TextCodesAreZeroFilled) {
  PlugWithText(kType3, "[COMMON]\nc_code=AB\n[EEPROM]\nHardware Code=HW-0123456789\n");
  // Filled with 'z' so any byte the getter does not write would show.
  char c[6];
  std::memset(c, 'z', sizeof c);
  ASSERT_EQ(zyrakGetCCode(c, 0), 1);
  // The c code field is 6 bytes: "AB" followed by four zero bytes.
  EXPECT_EQ(std::string(c, 6), std::string("AB\0\0\0\0", 6));
  char h[10];
  ASSERT_EQ(zyrakGetHardwareCode(h, 0), 1);
  // The hardware code field is 10 bytes and the value is cut without a terminator: "HW-0123456789"
  // keeps only its first ten characters.
  EXPECT_EQ(std::string(h, 10), "HW-0123456");
  // A seven-character code is cut to the six that fit.
  ASSERT_EQ(zyrakSetCCode("QRSTUVW", 0), 1);
  ASSERT_EQ(zyrakGetCCode(c, 0), 1);
  EXPECT_EQ(std::string(c, 6), "QRSTUV");

  // A value that would break the text on the wire is refused, nothing sent.
  const size_t before = Received(0).size();
  // A line feed, bell, backspace or carriage return in either code gives −2.
  for (const char* bad : {"A\nB", "A\x07", "A\x08" "B", "HW\r"}) {
    EXPECT_EQ(zyrakSetCCode(bad, 0), -2);
    EXPECT_EQ(zyrakSetHardwareCode(bad, 0), -2);
  }
  // The received count is unchanged, so the refusal comes before any packet.
  EXPECT_EQ(Received(0).size(), before);
}

TEST_F(Accessors, RegisterCodesFallBackToTheText) {
  // The c code register is blank, so GetCCode takes the text's value, 4 of its 6 characters.
  PlugWithText(kType2, "[COMMON]\nc_code=WXYZ12\n[EEPROM]\nHardware Code=H1\n");
  char c[4];
  ASSERT_EQ(GetCCode(c, 0), 1);  // register 24 holds 0xFF
  EXPECT_EQ(std::string(c, 4), "WXYZ");
  ASSERT_EQ(SetCCode("ABCD", 0), 1);
  ASSERT_EQ(GetCCode(c, 0), 1);
  EXPECT_EQ(std::string(c, 4), "ABCD");
  // The new code lands in the channel's device-ID block as well as reading back.
  EXPECT_EQ(std::string(lib->channels[0].deviceIdBlock->data(), lib->channels[0].deviceIdBlock->data() + 4), "ABCD");
  char h[10];
  // GetHardwareCode0 gives −55 on type 2, while GetHardwareCode uses the text and zero-pads "H1"
  // to 10 bytes.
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
  // Identity bytes 16 to 21 hold the c code: "AB" then four zeros.
  EXPECT_EQ((std::vector<uint8_t>(Mem().identity.begin() + 16, Mem().identity.begin() + 22)),
            (std::vector<uint8_t>{'A', 'B', 0, 0, 0, 0}));
  ASSERT_EQ(SetHardwareCode("0123456789", 0), 1);
  // Byte 0 of the stored identity block is the write-identity opcode.
  EXPECT_EQ(Mem().identity[0], op::kWriteIdentity);
  char h[10];
  ASSERT_EQ(GetHardwareCode0(h, 0), 1);
  EXPECT_EQ(std::string(h, 10), "0123456789");
  // The channel's hardware-code block is updated as well as the instrument's block.
  EXPECT_EQ(std::string(lib->channels[0].hardwareCodeBlock->data(), lib->channels[0].hardwareCodeBlock->data() + 10),
            "0123456789");
}

// An identity block that did not come is never written back: it carries the
// channel number, laser limits and calibration words besides the codes.
TEST_F(Accessors, IdentityCodesFailWithoutTheBlock) {
  // Each fault gets a fresh bench with the same text.
  for (sim::Fault fault : {sim::Fault::Silent, sim::Fault::Stall, sim::Fault::Unplugged}) {
    FreshBench();
    PlugWithText(kType3, "[COMMON]\nc_code=TXT001\n[EEPROM]\nHardware Code=TEXTHW\n");
    ASSERT_GT(InitDevices(), 0);
    // Bytes 15 and 50 get marker values, so any rewritten block would show.
    Mem().identity[15] = 7;
    Mem().identity[50] = 0xA5;
    const auto identity = Mem().identity;
    Inst(0).SetFault(fault);
    // The setters fail with −1, including the direct USB one, and no write-identity packet
    // arrives.
    EXPECT_EQ(SetCCode("AB", 0), -1);
    EXPECT_EQ(zyrakWriteCCodeUSB("AB", 0), -1);
    EXPECT_EQ(SetHardwareCode("0123456789", 0), -1);
    EXPECT_TRUE(Received(0, op::kWriteIdentity).empty());
    EXPECT_EQ(Mem().identity, identity);
    char code[10];
    // Filled with 'q' so the failing getters can be seen to write nothing.
    std::memset(code, 'q', sizeof code);
    EXPECT_EQ(GetCCode(code, 0), -1);
    EXPECT_EQ(GetHardwareCode(code, 0), -1);
    EXPECT_EQ(GetHardwareCode0(code, 0), -1);
    EXPECT_EQ(std::string(code, 10), std::string(10, 'q'));
  }
  // The UsbType 2 registers likewise.
  FreshBench();
  PlugOne(kType2);
  ASSERT_GT(InitDevices(), 0);
  // The type-2 register path under a stall behaves the same way.
  Inst(0).SetFault(sim::Fault::Stall);
  char code[4] = {'q', 'q', 'q', 'q'};
  EXPECT_EQ(SetCCode("ABCD", 0), -1);
  EXPECT_EQ(GetCCode(code, 0), -1);
  EXPECT_EQ(std::string(code, 4), "qqqq");
}

// Setters report the write-back: a text the writer refuses (the INI writer's
// blank before every line pushes a long text past the limit) or an
// instrument that stops answering is not a success, and nothing is damaged.
TEST_F(Accessors, SettersReportARefusedWriteBack) {
  struct Case {
    const char* what;
    uint16_t product;
    size_t lines;  // of "kNNNN=vvvvvvvvvvvvvvvv" (22 bytes + line end)
  };
  // Dialect 2: 339 lines of 23 bytes plus the 20-byte header make 7817 bytes, under 7,900; a blank
  // before each of the 341 lines adds 341, giving 8158. Dialect 3: 430 lines give 9910 bytes, and
  // 432 blanks push that to 10342.
  const Case cases[] = {
      {"dialect 2: 7,900-byte file limit", kType2, 7800 / 23},
      {"dialect 3: 10,000-byte stream limit", kType3, 9900 / 23},
  };
  for (const Case& c : cases) {
    FreshBench();
    std::string text = "[COMMON]\nc_code=OLD\n";
    for (size_t i = 0; i < c.lines; ++i) {
      char line[48];
      std::snprintf(line, sizeof line, "k%04zu=vvvvvvvvvvvvvvvv\n", i);
      text += line;
    }
    PlugWithText(c.product, text);
    const auto before = Mem().text;
    // −2 for the refused write-back; the unchanged text and the absent page writes show nothing
    // was touched.
    EXPECT_EQ(zyrakSetCCode("NEW", 0), -2) << c.what;
    EXPECT_EQ(Mem().text, before) << c.what;
    EXPECT_TRUE(Received(0, op::kEepromPageWrite).empty()) << c.what;
  }
}

TEST_F(Accessors, SetterOnAKeyOnlyCommentedOutKeepsBoth) {
  for (uint16_t product : {kType2, kType3}) {
    FreshBench();
    // The only c_code line is commented out.
    PlugWithText(product, "[COMMON]\n;c_code=OLD\nx=1\n");
    ASSERT_EQ(zyrakSetCCode("NEW", 0), 1) << product;
    char c[6];
    ASSERT_EQ(zyrakGetCCode(c, 0), 1) << product;
    EXPECT_EQ(std::string(c, 3), "NEW") << product;
    const std::string stored = sim::StreamToText(Mem().text);
    EXPECT_NE(stored.find("c_code=NEW\n"), std::string::npos) << product;
    // Dialect 2 never sends ';' lines; dialect 3 keeps the old one as it was.
    EXPECT_EQ(stored.find(";c_code=OLD\n") != std::string::npos, product == kType3) << product;
  }
}

TEST_F(Accessors, HardwareCodeWithBracketsSurvives) {
  // The section after the value checks that a bracketed value does not open a section.
  PlugWithText(kType3, "[EEPROM]\nHardware Code=HW1\nmore=5\n[MODEL_17]\ninttime_base=9\n");
  ASSERT_EQ(zyrakSetHardwareCode("AB[1]", 0), 1);
  ASSERT_EQ(zyrakSetHardwareCode("AB[2]", 0), 1);
  char h[10];
  ASSERT_EQ(zyrakGetHardwareCode(h, 0), 1);
  EXPECT_EQ(std::string(h, 10), std::string("AB[2]\0\0\0\0\0", 10));
  // No "[1" remains, so the second set replaced the first value rather than adding a line.
  EXPECT_EQ(sim::StreamToText(Mem().text).find("[1"), std::string::npos);
  // Written lines carry the writer's leading blank.
  EXPECT_NE(sim::StreamToText(Mem().text).find(" more=5\n"), std::string::npos);
}

TEST_F(Accessors, XAxisByteIsStoredButTheLoadedFlagStays) {
  PlugOne(kType3);
  ASSERT_EQ(zyrakTestUSB(0, 2048, 0, 0, 0), 1);
  int32_t x = -1;
  ASSERT_EQ(zyrakGetXaxisInverseByte(&x, 0), 1);
  EXPECT_EQ(x, 0);
  // Setting the stored byte to 1 reads back as 1 but leaves the channel's loaded xAxisReversed at
  // 0.
  ASSERT_EQ(zyrakSetXaxisInverseByte(1, 0), 1);
  ASSERT_EQ(zyrakGetXaxisInverseByte(&x, 0), 1);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(lib->channels[0].xAxisReversed, 0);
}

TEST_F(Accessors, OffsetTimeFillsTheEmptyRegisterFromTheText) {
  // Register 11 is empty here, so the value comes from the text: 40, the inttime_base of the
  // second model section.
  PlugWithText(kType3, "[SPECTROMETER]\nspectrometer_type=28\n[QX340E_S7031_0906]\ninttime_base=30\n"
                       "[QX340E_S7031_1006]\ninttime_base=40\n");
  int32_t v = 0;
  ASSERT_EQ(zyrakGetOffsetTime(&v, 0), 1);  // LastStatus
  EXPECT_EQ(v, 40);
  EXPECT_EQ(Mem().registers[11], 40);
  // Exactly one register read, of register 11.
  ASSERT_EQ(Received(0, op::kReadRegisters).size(), 1u);
  EXPECT_EQ(Received(0, op::kReadRegisters)[0][1], 11);
  const auto w = Received(0, op::kWriteRegisters);
  ASSERT_EQ(w.size(), 1u);
  // The write packet begins 15, 11, 1, 40, putting the found value into the register.
  EXPECT_EQ(Head(w[0], 4), (std::vector<uint8_t>{15, 11, 1, 40}));
  const size_t reads = Received(0, op::kEepromPageRead).size();
  v = 0;
  // The second call gets 40 without reading more EEPROM pages, since the register now holds it.
  ASSERT_EQ(zyrakGetOffsetTime(&v, 0), 1);
  EXPECT_EQ(v, 40);
  EXPECT_EQ(Received(0, op::kEepromPageRead).size(), reads);
}

TEST_F(Accessors, DeviceIdsReportAChangedCountOnce) {
  uint32_t n = 99;
  // With nothing attached the count is still written, as 0.
  EXPECT_EQ(zyrakUpdateDeviceID(&n), -1);  // nothing attached
  EXPECT_EQ(n, 0u);

  Plug({Instrument(kType3), Instrument(0x1234, 0x04B4), Instrument(kType2)});
  // Of three instruments only two are counted; the middle one, built with other IDs, is not.
  EXPECT_EQ(zyrakUpdateDeviceID(&n), 1);
  EXPECT_EQ(n, 2u);
  // An unchanged count returns −1.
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
  // Slot 32 is out of range: −3.
  EXPECT_EQ(zyrakGetDeviceID0(id, 32), -3);
  // A null count pointer gives −1.
  EXPECT_EQ(zyrakUpdateDeviceID(nullptr), -1);
}

}  // namespace
}  // namespace zyrak::testing
