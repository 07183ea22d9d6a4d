// Channel numbers, IDs and identity registers: confirmations (OK sends,
// Cancel and the default Ui send nothing), refusals before any question,
// the packets of each export and the values read back from the instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "sim/SimMemory.h"

namespace zyrak::testing {
namespace {

using Identity = ControlFixture;

// One export that asks the Ui before changing the instrument's identity: call runs it on channel
// 0, result is what it returns whatever the answer, question is the single text the Ui must show,
// and packet is the one packet expected after OK.
struct ConfirmCase {
  const char* name;
  std::function<int32_t()> call;
  int32_t result;  // the same after OK and after Cancel
  const char* question;
  sim::Packet packet;
};

// The VID/PID packets carry both IDs low byte first after their four header bytes, so 0x7A2E goes
// out as 0x2E, 0x7A and 0x2EC5 as 0xC5, 0x2E. SetChannelNoDefault sends 255 as the number but
// returns 1, and SetDeviceVIDPID returns the new PID. The question texts differ in capitals
// between exports and are compared exactly.
const std::vector<ConfirmCase> kConfirmCases = {
    {"SetChannelNo", [] { return SetChannelNo(5, 0); }, 5, "The Channel number will be changed!", Bytes({91, 5})},
    {"SetChannelNoDefault", [] { return SetChannelNoDefault(0); }, 1, "The Channel number will be changed!",
     Bytes({91, 255})},
    {"zyrakWriteDeviceNo", [] { return zyrakWriteDeviceNo(200, 0); }, 1, "The channel number will be changed!",
     Bytes({91, 200})},
    {"zyrakWriteDeviceGen", [] { return zyrakWriteDeviceGen(9, 0); }, 1, "The channel number will be changed!",
     Bytes({91, 9})},
    {"zyrakSaveEEPROMChannel",
     [] {
       // One number per channel. With every other entry at -1, only channel 0's number 4 leads to
       // a packet.
       std::array<int8_t, 32> n{};
       n.fill(-1);
       n[0] = 4;
       return zyrakSaveEEPROMChannel(n.data());
     },
     1, "The channel number will be changed!", Bytes({91, 4})},
    {"SetDeviceVIDPID", [] { return SetDeviceVIDPID(0x7A2E, 0x2EC5, 0); }, 0x2EC5, "The VID and PID will be changed!",
     Bytes({15, 0, 8, 0xC0, 0x2E, 0x7A, 0xC5, 0x2E, 0x02, 0x20, 0x08})},
    {"zyrakWriteVIDPIDUSB", [] { return zyrakWriteVIDPIDUSB(0x1234, 0x5678, 0); }, 1, "The VID PID will be changed!",
     Bytes({15, 0, 8, 0xC0, 0x34, 0x12, 0x78, 0x56, 0x02, 0x20, 0x08})},
};

// Each case runs under each of the three answers, so that both Cancel and the default Ui are shown
// to leave the instrument untouched while returning the same result as OK.
TEST_F(Identity, ChangesAreSentOnlyAfterOk) {
  ::unsetenv("ZYRAK_CONFIRM");
  for (const auto& c : kConfirmCases) {
    for (int32_t answer : {Ui::kOk, Ui::kCancel, 0}) {
      // Every answer gets its own bench with one kType3 instrument, so the packets of one run
      // cannot show up in the next.
      FreshBench();
      One(kType3);
      MessageRecorder ui;
      ui.answer = answer;
      if (answer != 0) ui.Attach(lib->ui);  // 0: the default Ui, which says Cancel
      EXPECT_EQ(c.call(), c.result) << c.name;
      // The question is checked only when the recorder is attached; the default Ui leaves nothing
      // to record.
      if (answer != 0) {
        EXPECT_EQ(ui.texts, std::vector<std::string>{c.question}) << c.name;
      }
      // Since returns the packets sent after the last mark. A leading read (opcode 12) is dropped
      // so that only the change is counted.
      auto sent = Since();
      // SetChannelNo reads the current number first.
      if (!sent.empty() && sent[0][0] == 12) sent.erase(sent.begin());
      // Only OK sends the case's packet. Cancel (kCancel) and 0 must leave the list empty.
      if (answer == Ui::kOk) {
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0], c.packet) << c.name;
      } else {
        EXPECT_TRUE(sent.empty()) << c.name << " answer " << answer;
      }
    }
  }
}

TEST_F(Identity, RefusedBeforeAnyQuestion) {
  EXPECT_EQ(zyrakWriteDeviceGen(40, 99), -2);  // the value before the channel
  EXPECT_EQ(SetChannelNo(5, 0), -1);           // no discovery here: nothing known yet
  One(kType3);
  MessageRecorder ui;
  ui.Attach(lib->ui);
  // Number 33 is refused with -1, while 5 is accepted once an instrument is known.
  EXPECT_EQ(SetChannelNo(33, 0), -1);
  // A wrong PID gives -2 and a wrong VID gives -1, both before the question.
  EXPECT_EQ(SetDeviceVIDPID(0x7A2E, 0x2EC8, 0), -2);
  EXPECT_EQ(SetDeviceVIDPID(0x7A2F, 0x2EC5, 0), -1);
  EXPECT_EQ(zyrakWriteDeviceGen(33, 0), -2);
  // Channel index 32 is past the last of the 32 channels, so -55.
  EXPECT_EQ(SetChannelNo(5, 32), -55);
  int32_t n = 0;
  // For channel 40 this export gives -1 and not -55.
  EXPECT_EQ(zyrakGetInfoDevice(40, &n, &n, &n, &n, &n), -1);
  EXPECT_EQ(zyrakSaveEEPROMChannel(nullptr), -1);
  EXPECT_TRUE(ui.texts.empty());
  EXPECT_TRUE(Since().empty());
  // The old header goes out at once, without a question.
  EXPECT_EQ(zyrakWriteOldVIDPIDUSB(0x7A2E, 0x2EC5, 0), 1);
  EXPECT_TRUE(ui.texts.empty());
  // The old header differs from the new one only in byte 3 (0xA0 instead of 0xC0) and in its last
  // byte (0x00 instead of 0x08).
  ASSERT_EQ(Since().size(), 1u);
  EXPECT_EQ(Since()[0], Bytes({15, 0, 8, 0xA0, 0x2E, 0x7A, 0xC5, 0x2E, 0x02, 0x20, 0x00}));
}

// The number lives in the identity block on UsbType 3 and behind opcode 92
// elsewhere; renumbering drops the channel's driver index to 157.
TEST_F(Identity, ChannelNumberRoundTrip) {
  // Each product stores the number by its own path, yet all three must return 5 from both the
  // write and the read.
  for (uint16_t product : {kType3, kType2, kType0}) {
    FreshBench();
    One(product);
    MessageRecorder ui;
    ui.Attach(lib->ui);
    EXPECT_EQ(SetChannelNo(5, 0), 5);
    EXPECT_EQ(lib->channels[0].link.index, 157);
    int32_t n = 0;
    // The mark makes Since()[0] the first packet of GetChannelNo, whose opcode tells which path
    // was used.
    Mark();
    EXPECT_EQ(GetChannelNo(&n, 0), 5);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(Since()[0][0], product == kType3 ? 12 : 92);
  }
}

// The number is placed straight into the simulated memory. Both readers return 1 with 17, but
// ReadDeviceNo sends opcode 92 with byte 15 set to 255, while ReadDeviceGen sends a bare 92.
TEST_F(Identity, DeviceNumberQueries) {
  One(kType2);
  sim::Memory(Inst(0).Firmware()).deviceNo = 17;
  int32_t n = 0;
  EXPECT_EQ(zyrakReadDeviceNo(&n, 0), 1);
  EXPECT_EQ(n, 17);
  n = 0;
  EXPECT_EQ(zyrakReadDeviceGen(&n, 0), 1);
  EXPECT_EQ(n, 17);
  const auto sent = Since();
  ASSERT_EQ(sent.size(), 2u);
  sim::Packet withNo = Bytes({92});
  withNo[15] = 255;
  EXPECT_EQ(sent[0], withNo);
  EXPECT_EQ(sent[1], Bytes({92}));
}

// Three kType3 instruments. Channel 0 gets 3, channel 1's -1 and channel 2's 40 are skipped, and
// channels 3 to 31 have no instrument, so exactly one packet travels.
TEST_F(Identity, SaveNumbersOnlyWithinRangeAndToInstruments) {
  Plug({Instrument(kType3), Instrument(kType3), Instrument(kType3)});
  MessageRecorder ui;
  ui.Attach(lib->ui);
  std::array<int8_t, 32> numbers{};
  numbers.fill(7);  // channels 3..31 have no instrument: skipped
  numbers[0] = 3;
  numbers[1] = -1;
  numbers[2] = 40;
  EXPECT_EQ(zyrakSaveEEPROMChannel(numbers.data()), 1);
  ASSERT_EQ(Received(0).size(), 1u);
  EXPECT_EQ(Received(0)[0], Bytes({91, 3}));
  EXPECT_TRUE(Received(1).empty());
  EXPECT_TRUE(Received(2).empty());
}

TEST_F(Identity, InfoTablesAndIds) {
  // The second instrument has PID 0x2ED1 and stalls until its fault is cleared.
  sim::InstrumentConfig stalled = Instrument(0x2ED1);
  stalled.fault = sim::Fault::Stall;
  Plug({Instrument(kType3), stalled});
  std::array<uint32_t, 32> table{};
  table.fill(1);
  // An instrument that cannot answer fails the table, which stays as it was.
  EXPECT_EQ(zyrakGetInfoUnit(table.data()), -1);
  // Every one of the 32 entries still holds the 1 it was filled with.
  EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](uint32_t v) { return v == 1; }));
  Inst(1).SetFault(sim::Fault::None);
  EXPECT_EQ(zyrakGetInfoUnit(table.data()), 1);
  EXPECT_EQ(table[0], 0x7A2E2ED0u);  // the bench's boot header holds its own IDs
  EXPECT_EQ(table[1], 0x7A2E2ED1u);
  // Channels without an instrument read 0.
  for (size_t i = 2; i < table.size(); ++i) EXPECT_EQ(table[i], 0u) << i;
  // The stall is set again so that the per-channel reads of channel 1 below fail.
  Inst(1).SetFault(sim::Fault::Stall);

  int32_t vid = 0, pid = 0;
  EXPECT_EQ(GetDeviceVIDPID(&vid, &pid, 0), 1);
  EXPECT_EQ(vid, 0x7A2E);
  EXPECT_EQ(pid, 0x2ED0);
  // The stalled channel 1 fails, while channel 0 still answers.
  EXPECT_EQ(GetDeviceVIDPID(&vid, &pid, 1), -1);
  EXPECT_EQ(zyrakReadVIDPIDUSB(&vid, &pid, 0), 1);

  sim::Memory(Inst(0).Firmware()).deviceNo = 6;
  // Values that no reply would give, so the test can see whether each output was written.
  int32_t n = -3, v = 1, p = 1, ev = 1, ep = 1;
  EXPECT_EQ(zyrakGetInfoDevice(0, &n, &v, &p, &ev, &ep), 1);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(v, 0x7A2E);
  EXPECT_EQ(p, 0x2ED0);
  EXPECT_EQ(ev, 0x7A2E);
  EXPECT_EQ(ep, 0x2ED0);
  n = -3;
  v = p = ev = ep = 1;
  EXPECT_EQ(zyrakGetInfoDevice(1, &n, &v, &p, &ev, &ep), -1);  // unreadable: a failure, outputs untouched
  EXPECT_EQ(n, -3);
  EXPECT_EQ(v + p + ev + ep, 4);

  // The virtual read of the stalled channel 1 still succeeds and gives its PID 0x2ED1.
  EXPECT_EQ(zyrakReadVirtualVIDPIDUSB(&vid, &pid, 1), 1);
  EXPECT_EQ(pid, 0x2ED1);

  // Setup fills one byte per channel: 0 and 1 for the two instruments and 199 for a free channel.
  // Channel 31's driver index becomes 199 too, and a null map gives -1.
  std::array<uint8_t, 32> map{};
  EXPECT_EQ(zyrakSetupChannel(0, map.data()), 1);
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[1], 1);
  EXPECT_EQ(map[2], 199);
  EXPECT_EQ(lib->channels[31].link.index, 199);
  EXPECT_EQ(zyrakSetupChannel(0, nullptr), -1);
}

// Parameters come from opcode 7. Byte 0 is 'Z' and byte 9 is 37 on this bench, and channel 40
// gives -55.
TEST_F(Identity, RegistersAndFlags) {
  One(kType3);
  std::array<uint8_t, 20> params{};
  EXPECT_EQ(zyrakGetParameters(params.data(), 0), 1);
  EXPECT_EQ(params[0], 'Z');
  EXPECT_EQ(params[9], 37);
  EXPECT_EQ(Since().back(), Bytes({7}));
  EXPECT_EQ(zyrakGetParameters(params.data(), 40), -55);

  // The simulated reset flag keeps only a byte. Setting 0x107 returns 0x107 but sends only 7 with
  // opcode 31, and opcode 30 reads 7 back.
  SimLines().resetFlagModel = true;
  Mark();
  EXPECT_EQ(zyrakSetResetFlagUSB(0x107, 0), 0x107);
  int32_t flag = 0;
  EXPECT_EQ(zyrakGetResetFlagUSB(&flag, 0), 7);
  EXPECT_EQ(flag, 7);
  EXPECT_EQ(Since()[0], Bytes({31, 7}));
  EXPECT_EQ(Since()[1], Bytes({30}));

  // The disable flag lives only in the library. SendDataAgain clears it, shows "1111" then "2222"
  // on the Ui and sends opcode 20.
  EXPECT_EQ(zyrakSetDisableFlagUSB(0), 1);
  EXPECT_EQ(lib->disableFlag, 1);
  EXPECT_EQ(zyrakClearDisableFlagUSB(0), 1);
  EXPECT_EQ(lib->disableFlag, 0);
  EXPECT_EQ(zyrakSetDisableFlagUSB(0), 1);
  MessageRecorder ui;
  ui.Attach(lib->ui);
  Mark();
  EXPECT_EQ(zyrakSendDataAgainUSB(0), 1);
  EXPECT_EQ(lib->disableFlag, 0);
  EXPECT_EQ(ui.texts, (std::vector<std::string>{"1111", "2222"}));
  EXPECT_EQ(Since()[0], Bytes({20}));
}

// Each query on a silent instrument returns -1 within 10.5 s of simulated time and leaves the
// caller's outputs at 77.
TEST_F(Identity, SilentInstrumentQueriesFailWithinTheirTimeOut) {
  One(kType3, 0, sim::Fault::Silent);
  int32_t n = 77, vid = 77, pid = 77;
  std::array<uint8_t, 20> params{};
  const std::vector<std::function<int32_t()>> queries = {
      [&] { return GetChannelNo(&n, 0); },
      [&] { return zyrakReadDeviceNo(&n, 0); },
      [&] { return zyrakGetResetFlagUSB(&n, 0); },
      [&] { return GetDeviceVIDPID(&vid, &pid, 0); },
      [&] { return zyrakReadVIDPIDUSB(&vid, &pid, 0); },
      [&] { return zyrakGetParameters(params.data(), 0); },
  };
  for (const auto& q : queries) {
    const double t0 = clock->NowMs();
    EXPECT_EQ(q(), -1);
    EXPECT_LE(clock->NowMs() - t0, 10'500);
  }
  EXPECT_EQ(n, 77);
  EXPECT_EQ(vid, 77);
}

}  // namespace
}  // namespace zyrak::testing
