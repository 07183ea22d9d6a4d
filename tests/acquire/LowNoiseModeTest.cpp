// Low-noise mode end to end on the simulated bench: the switch (calibration
// packet, bitmap from the instrument's memory, band from its parameters),
// 70-row reads against what the detector meant, readying's switch for the
// area detectors, and the bitmap and ratio tables with their write-back.
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "ReadVariantsFixture.h"
#include "acquire/AsyncRead.h"
#include "acquire/LowNoiseConversion.h"
#include "usb/ByteOrder.h"
#include "usb/Opcodes.h"

namespace zyrak::testing {
namespace {

constexpr uint32_t kPixels = 512;
// One bit per pixel over the 70 rows: 512 / 8 * 70 = 4480 bytes.
constexpr uint32_t kBitmapBytes = kPixels / 8 * 70;

class LowNoiseTest : public ReadVariantsFixture {
 protected:
  // An instrument whose defect bitmap has no defects, except `marks` in rows
  // 0..9 (outside every band used here), with the band 20..30, offset 150.
  void AddAreaDetector(std::vector<uint8_t> marks = {}) {
    AddQuiet(kType3, 1, kPixels);
    // Each pair replaces one key in the instrument's parameter text. The switch-on test reads
    // these four values back from the channel row.
    EditText({{"lnrow1=0", "lnrow1=20"}, {"lnrow2=63", "lnrow2=30"}, {"lnoffset=0", "lnoffset=150"},
              {"lnmode_ratio=1.000000", "lnmode_ratio=0.250000"}});
    std::vector<uint8_t> bitmap(kBitmapBytes, 0);
    std::copy(marks.begin(), marks.end(), bitmap.begin());
    // The bitmap sits at address 0 of the memory image, with `marks` in its first bytes and zeros
    // after them.
    SeedImage(0, bitmap);
  }
  std::vector<uint16_t> Read(int32_t expected = kPixels) {
    std::vector<uint16_t> data(kPixels, 0xBEEF);
    // A successful read returns the pixel count, and the 0xBEEF fill shows any pixel left
    // unwritten.
    EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), expected);
    return data;
  }
  sim::MemoryState& Memory() { return sim::Memory(Inst(0).Firmware()); }
};

TEST_F(LowNoiseTest, SwitchOnLoadsBitmapAndBandThenReadsSeventyRows) {
  const std::vector<uint8_t> marks = {0x01, 0x80, 0x00, 0x5A};
  AddAreaDetector(marks);
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
  // Clearing the sleeps makes the wait after the calibration packet the first one recorded.
  clock->ClearSleeps();
  ASSERT_EQ(zyrakSetLowNoiseModeUSB(1, 0), 1);

  const auto calib = Received(0, op::kLowNoiseCalibMode);
  ASSERT_EQ(calib.size(), 1u);
  EXPECT_EQ(calib[0][1], 1);
  EXPECT_EQ(clock->Sleeps().front(), 20u);
  // The bitmap comes from a dump of the whole 65536-byte memory in 60-byte packets: 1092 full ones
  // and one of 16 bytes, so 1093 requests.
  EXPECT_EQ(Received(0, op::kRead64K).size(), 1093u);
  EXPECT_EQ(Row().lowNoiseMode, 1);
  EXPECT_EQ(Row().lowNoiseFirstRow, 20);
  EXPECT_EQ(Row().lowNoiseLastRow, 30);
  EXPECT_EQ(Row().lowNoiseRowOffset, 150);
  EXPECT_DOUBLE_EQ(Row().lowNoiseRatio, 0.25);
  EXPECT_EQ(lib->acquire.lowNoise[0].bitmapLoaded, 1);

  std::vector<uint8_t> bitmap(kBitmapBytes, 0xEE);
  EXPECT_EQ(zyrakBitmap(bitmap.data(), 0), 1);
  // zyrakBitmap copies the loaded bitmap out: the four marks, then zeros through the rest of the
  // 4480 bytes.
  EXPECT_TRUE(std::equal(marks.begin(), marks.end(), bitmap.begin()));
  EXPECT_TRUE(std::all_of(bitmap.begin() + 4, bitmap.end(), [](uint8_t b) { return b == 0; }));

  const auto data = Read();
  EXPECT_EQ(Inst(0).Firmware().state.readVariants.lowNoiseFrames, 1u);
  // The low-noise frame is summed over rows 20..30 of the 70-row block, less the offsets, and must
  // still give what the detector meant.
  EXPECT_EQ(data, Meant(kPixels));
  EXPECT_EQ(Row().transfer.received, 2 * kPixels);  // 140 n bytes / 70
}

TEST_F(LowNoiseTest, AsynchronousReadLandsInTheRowBlock) {
  AddAreaDetector();
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
  ASSERT_EQ(zyrakSetLowNoiseModeUSB(1, 0), 1);
  ASSERT_EQ(zyrakSendCmd4Int(0, 0), 1);
  EXPECT_EQ(acquire::WaitAsyncRead(lib->acquire.async[0], lib->channels[0], 10000), 1);
  EXPECT_EQ(Row().transfer.received, 2 * kPixels);  // 140 n bytes / 70
  std::vector<uint16_t> out(kPixels);
  // The asynchronous read leaves the raw 70-row block in the channel's low-noise state. Converting
  // it with the band from the parameters gives the meant values.
  acquire::ConvertLowNoise(lib->acquire.lowNoise[0].block, lib->acquire.lowNoise[0].bitmap, {20, 30, 150}, out);
  EXPECT_EQ(out, Meant(kPixels));
}

TEST_F(LowNoiseTest, MissingLastRowKeyMeansTheDefaultBand) {
  AddAreaDetector();
  // Without the lnrow2 key the last row stays 0, which the conversion takes as its default. The
  // simulated detector reports 44 as the last row of its band, and the read still matches.
  EditText({{"lnrow2=30\n", ""}});
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
  ASSERT_EQ(zyrakSetLowNoiseModeUSB(1, 0), 1);
  EXPECT_EQ(Row().lowNoiseLastRow, 0);
  const auto data = Read();
  EXPECT_EQ(data, Meant(kPixels));
  EXPECT_EQ(Inst(0).Firmware().state.readVariants.bandLast, 44);
}

TEST_F(LowNoiseTest, Debug2DCopiesTheRawRowsInverted) {
  AddAreaDetector();
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
  ASSERT_EQ(zyrakSetLowNoiseModeUSB(1, 0), 1);
  std::vector<uint16_t> data(kPixels), rows(70 * kPixels, 0xBEEF);
  // The debug read fills `rows` with all 70 raw rows, already inverted, beside the row sum.
  EXPECT_EQ(zyrakDataReadUSB_DEBUG2D(0, data.data(), rows.data(), 0), static_cast<int32_t>(kPixels));
  const auto meant = Meant(kPixels);
  for (uint32_t c = 0; c < kPixels; c += 37) {
    int64_t sum = 0;
    // Eleven rows, 20..30, less ten offsets of 150: one offset fewer than rows, as in the
    // conversion. Every 37th column is checked.
    for (uint32_t k = 20; k <= 30; ++k) sum += rows[k * kPixels + c];
    EXPECT_EQ(sum - 10 * 150, meant[c]) << "column " << c;
    EXPECT_EQ(data[c], meant[c]);
  }
  // Without a buffer for the rows the call fails with -1.
  EXPECT_EQ(zyrakDataReadUSB_DEBUG2D(0, data.data(), nullptr, 0), -1);
}

// In low-noise mode a frame read of one frame is the low-noise row sum, as
// the single read gives it (not the frame buffer of an earlier read); more
// frames than the 70-row block holds are refused.
TEST_F(LowNoiseTest, OneFrameReadIsTheRowSum) {
  AddAreaDetector();
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
  ASSERT_EQ(zyrakSetLowNoiseModeUSB(1, 0), 1);
  // A frame taken from this buffer would read 0x5555 and fail the comparison.
  std::fill(Row().frameBuffer.begin(), Row().frameBuffer.end(), uint8_t{0x55});  // what a stale frame held
  std::vector<uint16_t> data(2 * kPixels, 0xBEEF);
  EXPECT_EQ(zyrakFrameDataReadUSB(1, 0, data.data(), 0), static_cast<int32_t>(kPixels));
  const auto meant = Meant(kPixels);
  for (uint32_t c = 0; c < kPixels; ++c) ASSERT_EQ(data[c], meant[c]) << "column " << c;
  const size_t starts = Received(0, op::kStartAcquisition).size();
  // Two frames are refused with -2 before any start packet goes out.
  EXPECT_EQ(zyrakFrameDataReadUSB(2, 0, data.data(), 0), -2);
  EXPECT_EQ(Received(0, op::kStartAcquisition).size(), starts);
}

TEST_F(LowNoiseTest, UnreadableParametersFailAfterTheBitmapLoaded) {
  AddAreaDetector();
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
  Memory().neverEndText = true;  // the dump answers, the text never ends
  // The dump completes, so the bitmap is loaded before the text fails. The band keeps its first
  // row of 32 rather than the 20 in the text.
  EXPECT_EQ(zyrakSetLowNoiseModeUSB(1, 0), -1);
  EXPECT_EQ(lib->acquire.lowNoise[0].bitmapLoaded, 1);
  EXPECT_EQ(Row().lowNoiseFirstRow, 32);

}

// A silent instrument takes the mode packet but answers none of the dump: no
// bitmap is made of packets that never came, and no band of a text that
// never came.
TEST_F(LowNoiseTest, SilentMemoryLoadsNoBitmapAndNoBand) {
  AddAreaDetector();
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
  Inst(0).SetFault(sim::Fault::Silent);
  // The mode packet goes out but no dump packet is answered, so the call fails with -1 and no
  // bitmap counts as loaded.
  EXPECT_EQ(zyrakSetLowNoiseModeUSB(1, 0), -1);
  EXPECT_EQ(lib->acquire.lowNoise[0].bitmapLoaded, 0);
  EXPECT_EQ(Row().lowNoiseFirstRow, 32);
  EXPECT_EQ(zyrakGetTransferOutcome(0), 1);  // timed out
}

TEST_F(LowNoiseTest, ReadyingSwitchesTheAreaDetectorsOn) {
  for (const char* code : {"spectrometer_type=74", "spectrometer_type=68"}) {
    FreshBench();
    AddAreaDetector();
    // Both type codes, with lnmode=1 in the text, have readying switch low-noise mode on.
    // FreshBench starts each code on a new bench.
    EditText({{"spectrometer_type=17", code}, {"lnmode=0", "lnmode=1"}});
    ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
    EXPECT_EQ(Row().lowNoiseMode, 1) << code;
    const auto data = Read();
    EXPECT_EQ(data, Meant(kPixels)) << code;
  }
}

TEST_F(LowNoiseTest, SwitchingOffReadsBinnedLinesAgain) {
  AddAreaDetector();
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
  ASSERT_EQ(zyrakSetLowNoiseModeUSB(1, 0), 1);
  Read();
  ASSERT_EQ(zyrakSetLowNoiseModeUSB(0, 0), 1);
  // Switching off sends the calibration-mode packet again, with byte 1 set to 0.
  EXPECT_EQ(Received(0, op::kLowNoiseCalibMode).back()[1], 0);
  const auto data = Read();
  EXPECT_EQ(data, Meant(kPixels));
  // The frame count stays at the one low-noise read, so the second read was an ordinary one.
  EXPECT_EQ(Inst(0).Firmware().state.readVariants.lowNoiseFrames, 1u);
  // A mode whose low byte is not 1 is off, whatever its other bytes.
  ASSERT_EQ(zyrakSetLowNoiseModeUSB(0x100, 0), 1);
  EXPECT_EQ(Row().lowNoiseMode, 0);
}

TEST_F(LowNoiseTest, ParametersAndCalibrationMode) {
  // Setting the band parameters touches only the channel row and returns the channel index.
  // Channel 32 is refused with -55.
  EXPECT_EQ(zyrakSetLowNoiseModeParaUSB(0.5, 1, 2, 3, 7), 7);  // no instrument needed
  EXPECT_EQ(lib->channels[7].lowNoiseLastRow, 2);
  EXPECT_EQ(zyrakSetLowNoiseModeParaUSB(0.5, 1, 2, 3, 32), -55);
  EXPECT_EQ(zyrakSetLowNoiseCalibModeUSB(1, 0), -1);  // no instrument

  AddQuiet(kType2, 0, kPixels);
  AddQuiet(kType3, 1, kPixels);
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 0, 0, 0), 1);
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 1, 0), 1);
  clock->ClearSleeps();
  // Channel 0 answers 0 and its instrument keeps calibration mode 0. Channel 1 answers 1 and its
  // instrument holds 3. Each call still waits 20 ms.
  EXPECT_EQ(zyrakSetLowNoiseCalibModeUSB(3, 0), 0);
  EXPECT_EQ(zyrakSetLowNoiseCalibModeUSB(3, 1), 1);
  EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{20, 20}));
  EXPECT_EQ(Inst(0).Firmware().state.detector.lowNoiseCalib, 0);
  EXPECT_EQ(Inst(1).Firmware().state.detector.lowNoiseCalib, 3);
}

TEST_F(LowNoiseTest, BitmapBeforeTheModeWasOnCopiesNothing) {
  AddAreaDetector();
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
  std::vector<uint8_t> out(kBitmapBytes, 0xEE);
  // Before low-noise mode is on no bitmap is loaded: the call returns 1 yet leaves the 0xEE fill.
  // Only a null buffer gives -1.
  EXPECT_EQ(zyrakBitmap(out.data(), 0), 1);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xEE; }));
  EXPECT_EQ(zyrakBitmap(nullptr, 0), -1);
}

TEST_F(LowNoiseTest, RatioTableReadsFromTheMemoryImage) {
  AddAreaDetector();
  const double ratios[] = {1.5, -0.125, 3.0e-7};
  std::vector<uint8_t> bytes(24);
  for (int i = 0; i < 3; ++i) {
    const auto bits = std::bit_cast<uint64_t>(ratios[i]);
    PutLe32(&bytes[8 * i], static_cast<uint32_t>(bits));
    PutLe32(&bytes[8 * i + 4], static_cast<uint32_t>(bits >> 32));
  }
  // The ratio table starts at address 24576 as little-endian doubles, low 32 bits first.
  SeedImage(24576, bytes);
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
  double got[3] = {};
  EXPECT_EQ(zyrakReadRatio3USB(got, 3, 0), 1);
  EXPECT_EQ(std::vector<double>(got, got + 3), std::vector<double>(ratios, ratios + 3));
  double again[3] = {};
  // The low-noise name reads the same table.
  EXPECT_EQ(zyrakReadRatio3USB_LowNoise(again, 3, 0), 1);
  EXPECT_EQ(again[1], -0.125);
  std::vector<uint8_t> raw(24);
  EXPECT_EQ(zyrakReadRatio3USB_Byte(raw.data(), 24, 0), 1);
  EXPECT_EQ(raw, bytes);
  std::vector<uint8_t> bitmap(10);
  // A bitmap read at address 999 returns the seeded zeros, since the unmarked bitmap covers bytes
  // 0..4479.
  EXPECT_EQ(zyrakReadCCDBitmapUSB(999, bitmap.data(), 10, 0), 1);
  EXPECT_EQ(bitmap, std::vector<uint8_t>(10, 0));
}

TEST_F(LowNoiseTest, WriteBackSendsTheWholeImageInSecondMemoryPackets) {
  struct Case {
    const char* name;
    std::function<int32_t()> write;
    uint32_t waitMs;
    uint32_t at;
    std::vector<uint8_t> bytes;
  };
  const double ratios[] = {2.5, 0.75};
  // The memory holds them little-endian: 2.5 is 0x4004000000000000, 0.75 0x3FE8000000000000.
  const std::vector<uint8_t> ratioBytes = {0, 0, 0, 0, 0, 0, 0x04, 0x40, 0, 0, 0, 0, 0, 0, 0xE8, 0x3F};
  const std::vector<uint8_t> some = {9, 8, 7, 6, 5};
  const Case cases[] = {
      {"doubles", [&] { return zyrakWriteRatio3USB(ratios, 2, 0); }, 100, 24576, ratioBytes},
      {"same doubles, second name", [&] { return zyrakWriteRatio3USB_LowNoise(ratios, 2, 0); }, 100, 24576, ratioBytes},
      {"bytes", [&] { return zyrakWriteRatio3USB_Byte(some.data(), 5, 0); }, 10, 24576, some},
      {"bitmap at an offset", [&] { return zyrakWriteCCDBitmapUSB(1000, some.data(), 5, 0); }, 50, 1000, some},
  };
  for (const Case& c : cases) {
    FreshBench();
    AddAreaDetector();
    ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
    clock->ClearSleeps();
    // Each write dumps the whole memory, changes the bytes at `at` and sends the whole image back.
    EXPECT_EQ(c.write(), 1) << c.name;
    const auto packets = Received(0, op::kSecondMemoryWrite);
    ASSERT_EQ(packets.size(), 1093u) << c.name;
    // Each of the 1093 packets is followed by one wait of the call's own length.
    EXPECT_EQ(std::count(clock->Sleeps().begin(), clock->Sleeps().end(), c.waitMs), 1093) << c.name;
    EXPECT_EQ(Head(packets[0], 4), (std::vector<uint8_t>{52, 0, 0, 0}));
    // Byte 3 reads 0 in the first packet, 1 in the second and 2 in the last. Bytes 1..2 hold 64
    // times the packet index, big-endian.
    EXPECT_EQ(Head(packets[1], 4), (std::vector<uint8_t>{52, 0, 64, 1}));
    // Packet 1024 would carry 1024 * 64 = 65536, which is 0 in 16 bits.
    EXPECT_EQ(GetBe16(&packets[1024][1]), 0);  // the address field wraps
    EXPECT_EQ(packets[1092][3], 2);
    // The last packet carries 65536 − 1092 * 60 = 16 bytes after its 4-byte head, so bytes 20
    // onward are 0xFF.
    EXPECT_TRUE(std::all_of(packets[1092].begin() + 20, packets[1092].end(), [](uint8_t b) { return b == 0xFF; }));
    const auto& second = Memory().second;
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), second.begin() + c.at)) << c.name;
    // The byte after the written ones still holds what the dump read. Address a sits at raw 64 *
    // (a / 60) + a % 60, so 24576 + 16 = 24592 maps to 26176 + 52 = 26228.
    EXPECT_EQ(second[c.at + c.bytes.size()], Memory().raw[(64 * ((c.at + c.bytes.size()) / 60) + (c.at + c.bytes.size()) % 60)]) << c.name;
  }
}

// The tables are read out of a dump of the whole memory and written back
// over all of it: a dump that stopped at an unanswered request fails the
// call at once (one time-out, not one per block), outputs untouched, and is
// never sent back.
TEST_F(LowNoiseTest, AFailedDumpIsNeverWrittenBack) {
  const double ratios[] = {2.5, 0.75};
  const uint8_t some[] = {9, 8, 7};
  struct Case {
    const char* name;
    std::function<int32_t()> call;
  };
  std::vector<uint8_t> bytes(24, 0xEE);
  std::vector<double> doubles(3, 42.0);
  const Case cases[] = {
      {"write doubles", [&] { return zyrakWriteRatio3USB(ratios, 2, 0); }},
      {"write bytes", [&] { return zyrakWriteRatio3USB_Byte(some, 3, 0); }},
      {"write bitmap", [&] { return zyrakWriteCCDBitmapUSB(1000, some, 3, 0); }},
      {"read doubles", [&] { return zyrakReadRatio3USB(doubles.data(), 3, 0); }},
      {"read bytes", [&] { return zyrakReadRatio3USB_Byte(bytes.data(), 24, 0); }},
      {"read bitmap", [&] { return zyrakReadCCDBitmapUSB(0, bytes.data(), 24, 0); }},
      {"switch on", [&] { return zyrakSetLowNoiseModeUSB(1, 0); }},
  };
  for (const Case& c : cases) {
    FreshBench();
    AddAreaDetector();
    ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
    Inst(0).SetFault(sim::Fault::Silent);
    const double t0 = clock->NowMs();
    EXPECT_EQ(c.call(), -1) << c.name;
    // Only the first dump request is sent. The call gives up at that single time-out instead of
    // one per block.
    EXPECT_EQ(Received(0, op::kRead64K).size(), 1u) << c.name;
    EXPECT_TRUE(Received(0, op::kSecondMemoryWrite).empty()) << c.name;
    // The bound allows one 10000 ms time-out, 20 ms more and 1 ms of slack.
    EXPECT_LE(clock->NowMs() - t0, 10000.0 + 20 + 1) << c.name;
  }
  // `bytes` and `doubles` are shared by all the cases, so these checks cover every read call.
  EXPECT_EQ(bytes, std::vector<uint8_t>(24, 0xEE));
  EXPECT_EQ(doubles, std::vector<double>(3, 42.0));
}

TEST_F(LowNoiseTest, CountsPastTheMemoryAreRefusedBeforeAnythingIsSent) {
  AddAreaDetector();
  ASSERT_EQ(zyrakTestUSB(0, kPixels, 1, 0, 0), 1);
  const size_t before = Received(0).size();
  std::vector<uint8_t> buf(70000);
  std::vector<double> d(6000);
  // Bitmap reads must lie within the 65536-byte memory and ask for at least one byte, so 65537 and
  // 0 are both refused.
  EXPECT_EQ(zyrakReadCCDBitmapUSB(0, buf.data(), 65537, 0), -2);
  EXPECT_EQ(zyrakReadCCDBitmapUSB(0, buf.data(), 0, 0), -2);
  // 65530 + 7 = 65537 runs past the end, and a negative address is refused too.
  EXPECT_EQ(zyrakWriteCCDBitmapUSB(65530, buf.data(), 7, 0), -2);
  EXPECT_EQ(zyrakWriteCCDBitmapUSB(-1, buf.data(), 7, 0), -2);
  // Ratios start at 24576. 5121 doubles end at 24576 + 40968 = 65544, past the memory, while 5120
  // end exactly at 65536.
  EXPECT_EQ(zyrakReadRatio3USB(d.data(), 5121, 0), -2);
  EXPECT_EQ(zyrakWriteRatio3USB(d.data(), -3, 0), -2);
  // 24576 + 40961 = 65537 bytes is one too many. A null buffer fails with -1 instead of -2.
  EXPECT_EQ(zyrakReadRatio3USB_Byte(buf.data(), 40961, 0), -2);
  EXPECT_EQ(zyrakWriteRatio3USB_Byte(nullptr, 4, 0), -1);
  // None of the refusals sent a packet.
  EXPECT_EQ(Received(0).size(), before);
  // The last entry that fits is accepted.
  EXPECT_EQ(zyrakReadRatio3USB(d.data(), 5120, 0), 1);
}

}  // namespace
}  // namespace zyrak::testing
