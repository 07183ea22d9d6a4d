// The library against instruments emulated at the kernel's USB interface:
// every byte goes through the public exports, the libusb driver, libusb's
// usbfs back end and umockdev to an instrument model written from the wire
// protocol. Expected bytes are literal.
#include <gtest/gtest.h>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "UsbfsBench.h"
#include "zyrakusb.h"

namespace usbfs {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The first bytes of a packet.
Bytes Head(const Bytes& p, size_t n) { return Bytes(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(std::min(n, p.size()))); }

// Packets whose opcode is `op`.
std::vector<Bytes> WithOpcode(const std::vector<Bytes>& all, uint8_t op) {
  std::vector<Bytes> out;
  for (const Bytes& p : all)
    if (!p.empty() && p[0] == op) out.push_back(p);
  return out;
}

const Plan& PlanAt(int port) {
  for (const Plan& p : StandardBus())
    if (p.port == port) return p;
  throw std::logic_error("no such port");
}

// What a read on the instrument in `port` must return pixel by pixel: the
// instrument's values in the dialect's conversion, the dead pair repaired by
// interpolation (exact here: the frame is a straight line).
uint16_t Expected(const Plan& p, int k) {
  const uint16_t line = static_cast<uint16_t>(FrameBase(p.port) + 3 * k);
  return p.usbType == 2 ? static_cast<uint16_t>(line ^ 0x8000) : line;
}

class UsbfsBus : public UsbfsBench {};

TEST_F(UsbfsBus, DiscoveryNumbersTheInstrumentsInPortOrderAndSkipsTheOthers) {
  PlugStandardBus();
  ASSERT_EQ(InitDevices(), 1);
  EXPECT_EQ(GetDeviceCount(), 6);
  for (const Plan& p : StandardBus()) {
    if (p.channel < 0) continue;
    SCOPED_TRACE(p.name);
    EXPECT_EQ(GetProductID(p.channel), p.product);
    char name[32] = {};
    EXPECT_EQ(GetDeviceName(p.channel, name), 1);
    EXPECT_STREQ(name, p.name);
  }
}

TEST_F(UsbfsBus, ReadyingSendsTheSetupPacketAndReadsTheParameterText) {
  PlugStandardBus();
  for (const Plan& p : StandardBus()) {
    if (p.channel < 0) continue;
    SCOPED_TRACE(p.name);
    ASSERT_EQ(zyrakTestUSB(1, 1024, 24, p.channel, 0), 1);
    const auto packets = Packets(p.port);
    const auto setup = WithOpcode(packets, 0x00);
    ASSERT_EQ(setup.size(), 1u);
    // 2048 pixels (1024 doubled for input mode 24), timing mode 1, input mode 24.
    EXPECT_EQ(Head(setup[0], 4), (Bytes{0x00, 0x00, 0x08, 0x01}));
    EXPECT_EQ(setup[0][21], 0x18);
    EXPECT_EQ(setup[0][22], 0x00);
    EXPECT_EQ(setup[0][41], 0x00);
    EXPECT_EQ(setup[0][42], 0x00);
    const auto text = WithOpcode(packets, 0x0A);
    ASSERT_GE(text.size(), 2u) << "the parameter text spans several answers";
    EXPECT_EQ(Head(text[0], 2), (Bytes{0x0A, 0x01}));
    EXPECT_EQ(Head(text[1], 2), (Bytes{0x0A, 0x02}));
  }
  for (const Plan& p : StandardBus()) {
    if (p.channel >= 0) {
      EXPECT_EQ(zyrakCloseUSB(p.channel), 1);
    }
  }
}

// The integration time in each dialect, as the instrument receives it.
TEST_F(UsbfsBus, IntegrationTimeInEveryDialect) {
  PlugStandardBus();
  struct Row {
    int port;
    int inputMode;
    Bytes head;  // the packet's first bytes
    int packets;
  };
  const Row rows[] = {
      {1, 1, {0x01, 0x00, 0x00, 0x00, 0x64}, 1},                               // dialect 3: high byte first
      {3, 1, {0x01, 0x64, 0x00, 0x00, 0x00}, 1},                               // dialect 2: low byte first
      {5, 1, {0x01, 0x00, 0x00, 0x00, 0x64}, 1},                               // dialect 0: high byte first
      {7, 20, {0x12, 0x07, 'I', '0', '0', '1', '0', '0', '\r', '\n', 0x00}, 2},  // dialect 2 as text, twice
  };
  for (const Row& r : rows) {
    const Plan& p = PlanAt(r.port);
    SCOPED_TRACE(p.name);
    ASSERT_EQ(zyrakTestUSB(1, kPixels, r.inputMode, p.channel, 0), 1);
    ASSERT_EQ(zyrakSetTimeUSB(100, p.channel), 100);
    const auto sent = WithOpcode(Packets(r.port), r.head[0]);
    ASSERT_EQ(static_cast<int>(sent.size()), r.packets);
    for (const Bytes& s : sent) EXPECT_EQ(Head(s, r.head.size()), r.head);
    EXPECT_EQ(bus->At(r.port).WithModel([](InstrumentModel& m) { return m.IntegrationTime(); }), 100u);
  }
}

// Every pixel of a free-running read, the dead pair repaired from the
// instrument's own parameter text; each channel reaches its own instrument.
TEST_F(UsbfsBus, ReadsArriveWholeAndRepairedOnTheirOwnChannel) {
  PlugStandardBus();
  for (const Plan& p : StandardBus()) {
    if (p.channel < 0) continue;
    SCOPED_TRACE(p.name);
    Ready(p.channel);
    std::vector<uint16_t> data(kPixels, 0xABCD);
    // Dialect 0 has no pixel format: the frame comes, the read says -2 (refused).
    ASSERT_EQ(zyrakDataReadUSB(0, data.data(), p.channel), p.usbType == 0 ? -2 : kPixels);
    const auto starts = WithOpcode(Packets(p.port), 0x02);
    ASSERT_EQ(starts.size(), 1u);
    // Dialect 2 leaves byte 2 onward as the packet held it; the others ask for one frame.
    if (p.usbType == 2) EXPECT_EQ(Head(starts[0], 2), (Bytes{0x02, 0x00}));
    else EXPECT_EQ(Head(starts[0], 4), (Bytes{0x02, 0x00, 0x00, 0x01}));
    if (p.usbType == 0) {
      EXPECT_EQ(bus->At(p.port).WithModel([](InstrumentModel& m) { return m.FramesSent(); }), 1);
      EXPECT_EQ(std::count(data.begin(), data.end(), 0xABCD), kPixels);
      continue;
    }
    int wrong = 0;
    for (int k = 0; k < kPixels; ++k) {
      if (data[static_cast<size_t>(k)] != Expected(p, k) && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << k << ": " << data[static_cast<size_t>(k)] << ", expected " << Expected(p, k);
    }
    EXPECT_EQ(wrong, 0);
  }
  // Golden values: the first pixels of the first instrument (dialect 3, frame base 0x1000).
  std::vector<uint16_t> data(kPixels);
  ASSERT_EQ(zyrakDataReadUSB(0, data.data(), 0), kPixels);
  EXPECT_EQ(data[0], 0x1000);
  EXPECT_EQ(data[1], 0x1003);
  EXPECT_EQ(data[kDeadA], 0x1000 + 3 * kDeadA);
}

// Packets that the instrument takes at once complete on libusb's event thread
// while the sending thread may still be inside its submit: every one must
// still complete exactly once, promptly, and in order.
TEST_F(UsbfsBus, ThousandsOfQuickPacketsEachCompleteOnce) {
  PlugStandardBus();
  Ready(0);
  const auto t0 = steady_clock::now();
  std::vector<uint16_t> data(kPixels);
  for (int i = 1; i <= 1500; ++i) {
    const int ms = 1 + i % 5;  // the emulated frame comes after the integration time
    ASSERT_EQ(zyrakSetTimeUSB(ms, 0), ms);
    ASSERT_EQ(zyrakGetTransferOutcome(0), 0) << "packet " << i;
    if (i % 3 == 0) {
      ASSERT_EQ(zyrakDataReadUSB(0, data.data(), 0), kPixels) << "read " << i;
    }
  }
  // Each exchange takes well under a millisecond here; one lost completion
  // would cost a whole time-out.
  EXPECT_LT(steady_clock::now() - t0, std::chrono::seconds(60));
  const auto times = WithOpcode(Packets(1), 0x01);
  ASSERT_EQ(times.size(), 1501u);  // with the one of Ready
  EXPECT_EQ(Head(times.back(), 5), (Bytes{0x01, 0x00, 0x00, 0x00, 0x01}));
}

class UsbfsFaults : public UsbfsBench {};

// An instrument that takes packets and never answers: readying fails (its
// parameter text never came) after the query's time-out, and says so.
TEST_F(UsbfsFaults, SilentInstrumentFailsReadyingAsTimedOut) {
  PlugStandardBus();
  bus->At(1).WithModel([](InstrumentModel& m) { m.faults.silent = true; return 0; });
  const auto t0 = steady_clock::now();
  EXPECT_EQ(zyrakTestUSB(1, kPixels, 1, 0, 0), -1);
  EXPECT_LT(steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_EQ(zyrakGetTransferOutcome(0), 1);
  // The abandoned read was discarded in usbfs, not left behind.
  EXPECT_GE(bus->At(1).Requests(_IOC_NR(USBDEVFS_DISCARDURB)), 1);
  EXPECT_TRUE(bus->At(1).Settled());
  // The next instrument is untouched by it.
  Ready(1);
  std::vector<uint16_t> data(kPixels);
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 1), kPixels);
}

// Frames two bytes short: three attempts, each followed by the abort packet
// on dialect 3, then -1 with the caller's array untouched.
TEST_F(UsbfsFaults, ShortFramesAreRetriedThenRefused) {
  PlugStandardBus();
  Ready(0);
  bus->At(1).WithModel([](InstrumentModel& m) { m.faults.shortFrames = true; return 0; });
  std::vector<uint16_t> data(kPixels, 0xABCD);
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), -1);
  EXPECT_EQ(std::count(data.begin(), data.end(), 0xABCD), kPixels);
  std::vector<uint8_t> ops;
  for (const Bytes& p : Packets(1))
    if (p[0] == 0x02 || p[0] == 0x3D) ops.push_back(p[0]);
  EXPECT_EQ(ops, (std::vector<uint8_t>{0x02, 0x3D, 0x02, 0x3D, 0x02, 0x3D}));
}

class UsbfsUnplug : public UsbfsBench {
 protected:
  // Runs a read on its own thread, unplugs `port` `ms` into it and returns
  // the read's result and how long it took.
  std::pair<int, milliseconds> ReadAndUnplug(int ch, int port, int trigger, milliseconds ms) {
    std::vector<uint16_t> data(kPixels);
    auto done = std::make_shared<std::promise<std::pair<int, milliseconds>>>();
    auto result = done->get_future();
    std::thread reader([done, ch, trigger, buf = data.data()] {
      const auto t0 = steady_clock::now();
      const int r = zyrakDataReadUSB(trigger, buf, ch);
      done->set_value({r, std::chrono::duration_cast<milliseconds>(steady_clock::now() - t0)});
    });
    bus->UnplugDuringRead(port, ms);
    WithinTenSeconds(result, "the read did not end after its instrument left the bus");
    reader.join();
    return result.get();
  }

  // A thread that does not finish would hang the program: after 10 s the
  // failure is reported and the program ends.
  template <class T>
  static void WithinTenSeconds(std::future<T>& result, const char* hang) {
    if (result.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return;
    ADD_FAILURE() << hang;
    std::fflush(nullptr);
    std::_Exit(1);
  }
};

// A departure is delivered on libusb's event thread while the library is
// opening other instruments (each open reads the serial number, a transfer
// that same thread completes): neither may wait for the other.
TEST_F(UsbfsUnplug, ADepartureWhileOtherInstrumentsAreOpened) {
  PlugStandardBus();
  Ready(0);
  Ready(3);
  for (int port : {1, 6, 3, 7, 9}) {
    SCOPED_TRACE(port);
    auto done = std::make_shared<std::promise<int>>();
    auto result = done->get_future();
    std::thread opener([done] {
      CloseDevices();
      done->set_value(InitDevices());
    });
    std::this_thread::sleep_for(milliseconds(30));  // the discovery is under way
    bus->Unplug(port);
    WithinTenSeconds(result, "discovery and the departure wait for each other");
    opener.join();
    EXPECT_EQ(result.get(), 1);
  }
  ASSERT_EQ(InitDevices(), 1);
  EXPECT_EQ(GetDeviceCount(), 1);
  EXPECT_EQ(GetProductID(0), 0x2EB0);  // the one left, in port 5
  Ready(0);
  std::vector<uint16_t> data(kPixels);
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 0), -2);  // its frame came (dialect 0 has no pixel format)
}

TEST_F(UsbfsUnplug, AFreeRunningReadEndsAtOnceWhenItsInstrumentLeaves) {
  PlugStandardBus();
  Ready(0);
  ASSERT_EQ(zyrakSetTimeUSB(400, 0), 400);  // the frame would come after 400 ms
  const auto [r, took] = ReadAndUnplug(0, 1, 0, milliseconds(50));
  EXPECT_EQ(r, -1);
  // Its time-out (on this fast clock) is about a second per attempt, three attempts.
  EXPECT_LT(took, milliseconds(900));
  EXPECT_EQ(zyrakGetTransferOutcome(0), 3);
  // The instrument next to it goes on working.
  Ready(1);
  std::vector<uint16_t> data(kPixels);
  EXPECT_EQ(zyrakDataReadUSB(0, data.data(), 1), kPixels);
}

TEST_F(UsbfsUnplug, ATriggeredReadWithoutTimeOutEndsWhenItsInstrumentLeaves) {
  PlugStandardBus();
  Ready(3);
  UsbfsDevice& instrument = bus->At(6);  // stays readable after it has left
  // No trigger time-out: the read would wait for its trigger without limit.
  const auto [r, took] = ReadAndUnplug(3, 6, 1, milliseconds(50));
  EXPECT_EQ(r, -1);
  EXPECT_LT(took, milliseconds(2000));
  EXPECT_EQ(zyrakGetTransferOutcome(3), 3);
  const auto starts = WithOpcode(instrument.WithModel([](InstrumentModel& m) { return m.Packets(); }), 0x02);
  ASSERT_FALSE(starts.empty());
  EXPECT_EQ(Head(starts[0], 4), (Bytes{0x02, 0x01, 0x00, 0x01}));
}

// Rediscovery renumbers the channels after an unplug and after the replug
// (at a new address, same port); every channel then reaches the instrument
// it now names, with that instrument's own parameters.
TEST_F(UsbfsUnplug, RediscoveryAfterUnplugAndReplugRenumbersTheChannels) {
  PlugStandardBus();
  ASSERT_EQ(InitDevices(), 1);
  Ready(0);
  Ready(1);
  bus->Unplug(1);
  ASSERT_EQ(InitDevices(), 1);
  EXPECT_EQ(GetDeviceCount(), 5);
  EXPECT_EQ(GetProductID(0), 0x2EC3);  // what was channel 1
  std::vector<uint16_t> data(kPixels);
  Ready(0);
  ASSERT_EQ(zyrakDataReadUSB(0, data.data(), 0), kPixels);
  for (int k : {0, kDeadA, kDeadB, kPixels - 1}) EXPECT_EQ(data[static_cast<size_t>(k)], Expected(PlanAt(3), k)) << k;

  PlugPlan(PlanAt(1));  // back in its port, at a new address
  ASSERT_EQ(InitDevices(), 1);
  EXPECT_EQ(GetDeviceCount(), 6);
  for (const Plan& p : StandardBus()) {
    if (p.channel < 0) continue;
    SCOPED_TRACE(p.name);
    EXPECT_EQ(GetProductID(p.channel), p.product);
    if (p.usbType == 0) continue;
    Ready(p.channel);
    ASSERT_EQ(zyrakDataReadUSB(0, data.data(), p.channel), kPixels);
    for (int k : {0, kDeadA, kDeadB, kPixels - 1}) EXPECT_EQ(data[static_cast<size_t>(k)], Expected(p, k)) << k;
  }
}

TEST_F(UsbfsUnplug, ReconnectResetsTheDeviceAndTheChannelWorksOn) {
  PlugStandardBus();
  Ready(1);
  ASSERT_EQ(ReconnectDevice(1), 1);
  EXPECT_EQ(bus->At(3).Requests(_IOC_NR(USBDEVFS_RESET)), 1);
  std::vector<uint16_t> data(kPixels);
  ASSERT_EQ(zyrakDataReadUSB(0, data.data(), 1), kPixels);
  EXPECT_EQ(data[10], Expected(PlanAt(3), 10));
  EXPECT_EQ(zyrakGetTransferOutcome(1), 0);
}

TEST_F(UsbfsUnplug, ClosingTheLastChannelReleasesEveryInstrument) {
  PlugStandardBus();
  Ready(0);
  Ready(4);
  auto releases = [&] {
    std::vector<int> n;
    for (const Plan& p : StandardBus())
      if (p.channel >= 0) n.push_back(bus->At(p.port).Requests(_IOC_NR(USBDEVFS_RELEASEINTERFACE)));
    return n;
  };
  const auto before = releases();
  EXPECT_EQ(zyrakCloseUSB(0), 1);
  EXPECT_EQ(releases(), before) << "channel 4 is still ready: every instrument stays claimed";
  EXPECT_EQ(zyrakCloseUSB(4), 1);
  const auto after = releases();
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i] + 1) << "instrument " << i << " released once";
  // The next command discovers again and reaches the same instrument.
  ASSERT_EQ(zyrakSetTimeUSB(7, 0), 7);
  EXPECT_EQ(bus->At(1).WithModel([](InstrumentModel& m) { return m.IntegrationTime(); }), 7u);
}

}  // namespace
}  // namespace usbfs
