// The simulated instrument is reached from two threads at once: the
// asynchronous read's worker waits in a bulk-in transfer while the caller's
// thread sends commands, runs the clock that finishes the exposure, aborts
// the transfer or pulls the cable. Whichever comes first, the waiting
// transfer ends exactly once with the right result. Run under
// ThreadSanitizer too (label "threads").
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/IoctlCodes.h"
#include "platform/RequestBlock.h"
#include "sim/SimDriver.h"

namespace zyrak::sim {
namespace {

constexpr uint32_t kPixels = 256;

// One direct bulk-in request on its own thread, waiting for its event in real
// time (it runs no clock timers itself: whatever ends it comes from the other
// thread).
class WaitingRead {
 public:
  WaitingRead(SimDriver& driver, Handle h) : data_(2 * kPixels, 0xEE) {
    ov_.event = &ev_;
    RequestBlock rb;
    rb.endpointAddress = kBulkInAddress;
    rb.WriteTo(block_.data());
    thread_ = std::thread([this, &driver, h] {
      const IoResult r = driver.Control(h, ioctl::kDirectTransfer, block_, data_, ov_);
      signalled_ = r.status != IoStatus::Pending || ev_.WaitReal(std::chrono::seconds(10));
      finished_ = true;
    });
  }
  ~WaitingRead() {
    if (thread_.joinable()) thread_.join();
  }
  bool Finished() const { return finished_; }
  const Overlapped& Join() {
    thread_.join();
    EXPECT_TRUE(signalled_);
    return ov_;
  }

 private:
  std::array<uint8_t, kRequestBlockSize> block_{};
  std::vector<uint8_t> data_;
  Event ev_{/*manualReset=*/false};
  Overlapped ov_;
  bool signalled_ = false;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

// Public: the cases below drive it through a reference.
class ConcurrentRequests : public ::testing::Test {
 public:
  void SetUp() override {
    InstrumentConfig c;
    c.productId = 0x2ED0;
    c.pixels = kPixels;
    c.readNoise = 0;
    clock = std::make_shared<RealClock>();
    driver = std::make_unique<SimDriver>();
    driver->SetClock(clock);
    driver->Add(c);
    handle = driver->Open(kInstrumentClass, 0);
    ASSERT_NE(handle, kInvalidHandle);
  }

  IoResult Request(uint32_t code, ByteView in, MutableByteView out) {
    Event ev(false);
    Overlapped ov;
    ov.event = &ev;
    return driver->Control(handle, code, in, out, ov);
  }
  // A command packet on bulk-out.
  void Send(std::initializer_list<uint8_t> head) {
    std::array<uint8_t, 64> packet{};
    std::copy(head.begin(), head.end(), packet.begin());
    std::array<uint8_t, kRequestBlockSize> block{};
    RequestBlock rb;
    rb.endpointAddress = kBulkOutAddress;
    rb.WriteTo(block.data());
    EXPECT_EQ(Request(ioctl::kDirectTransfer, block, packet).status, IoStatus::Done);
  }
  // Repeats `step` until the read has finished (an abort may come before the
  // read is pending, and then has nothing to end yet).
  void Until(const WaitingRead& read, const std::function<void()>& step) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!read.Finished() && std::chrono::steady_clock::now() < deadline) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::shared_ptr<RealClock> clock;
  std::unique_ptr<SimDriver> driver;
  Handle handle = kInvalidHandle;
};

TEST_F(ConcurrentRequests, WaitingReadEndsOnceFromTheOtherThread) {
  struct Case {
    const char* name;
    std::function<void(ConcurrentRequests&, const WaitingRead&)> end;
    uint32_t error;
    uint32_t bytes;
  };
  const Case cases[] = {
      {"the frame arrives: commands, the start, then the clock runs the exposure",
       [](ConcurrentRequests& t, const WaitingRead& read) {
         t.Send({1, 0, 0, 0, 5});  // 5 ms, high byte first
         for (int i = 0; i < 20; ++i) t.Send({static_cast<uint8_t>(i % 2 == 0 ? 25 : 26), 0x20});
         t.Send({2, 0, 0, 1});
         t.Until(read, [&] { t.clock->Sleep(1); });
       },
       syserr::kNone, 2 * kPixels},
      {"the caller aborts the pipe",
       [](ConcurrentRequests& t, const WaitingRead& read) {
         t.Send({25, 0x01});
         t.Until(read, [&] {
           const uint8_t address = kBulkInAddress;
           EXPECT_EQ(t.Request(ioctl::kAbortPipe, ByteView(&address, 1), {}).status, IoStatus::Done);
         });
       },
       syserr::kOperationAborted, 0},
      {"the cable is pulled",
       [](ConcurrentRequests& t, const WaitingRead&) { t.driver->Instrument(0).Unplug(); },
       syserr::kDeviceNotConnected, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    {
      WaitingRead read(*driver, handle);
      c.end(*this, read);
      const Overlapped& ov = read.Join();
      EXPECT_TRUE(ov.complete);
      EXPECT_EQ(ov.error, c.error);
      EXPECT_EQ(ov.bytes, c.bytes);
    }
  }
}

}  // namespace
}  // namespace zyrak::sim
