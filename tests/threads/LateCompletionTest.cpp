// A driver that gives requests back later, from a thread of its own (as the
// libusb driver does with a cancelled transfer): nothing the library hands a
// request to (its completion record, its event, its buffers) may go away
// before the driver has completed it, and the thread that waits for one must
// be able to drop the event the moment it wakes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "ThreadBench.h"
#include "core/AsyncWorker.h"
#include "platform/Completion.h"
#include "platform/Event.h"
#include "usb/EndPoint.h"
#include "platform/IoctlCodes.h"
#include "platform/RequestBlock.h"
#include "usb/RequestKeeper.h"

namespace zyrak::testing {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// Every request stays pending. An abort is acknowledged at once but the
// transfers it ends come back `late` afterwards, from the driver's thread; a
// cancelled request likewise, unless the driver ignores cancels.
class LateDriver final : public KernelDriver {
 public:
  LateDriver(std::chrono::milliseconds late, bool honourCancel) : late_(late), honourCancel_(honourCancel) {
    thread_ = std::thread([this] { Run(); });
  }
  ~LateDriver() override {
    FinishAllAfter(0ms);
    {
      std::unique_lock<std::mutex> lock(m_);
      idle_.wait(lock, [&] { return pending_.empty(); });
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  int CountInterfaces(const Guid&) override { return 1; }
  Handle Open(const Guid&, int) override { return 1; }
  void Close(Handle) override {}
  std::string Name() const override { return "late"; }

  IoResult Control(Handle, uint32_t code, ByteView in, MutableByteView out, Overlapped& done) override {
    std::lock_guard<std::mutex> lock(m_);
    if (code == ioctl::kAbortPipe) {
      ++aborts_;
      for (Request& p : pending_)
        if (p.endpoint == in[0] && !p.due) p.due = Steady::now() + late_;
      wake_.notify_all();
      CompleteRequest(done, 0, 0);
      return {IoStatus::Done, 0, 0};
    }
    const bool transfer = code == ioctl::kDirectTransfer || code == ioctl::kBufferedTransfer;
    const int endpoint = transfer && in.size() >= kRequestBlockSize ? RequestBlock::ReadFrom(in.data()).endpointAddress : -1;
    pending_.push_back({&done, out, endpoint, std::nullopt});
    return {IoStatus::Pending, 0, syserr::kIoPending};
  }

  void Cancel(Handle, Overlapped& done) override {
    std::lock_guard<std::mutex> lock(m_);
    ++cancels_;
    if (!honourCancel_) return;
    for (Request& p : pending_)
      if (p.done == &done) p.due = Steady::now() + late_;
    wake_.notify_all();
  }

  // Gives every pending request back `after` from now.
  void FinishAllAfter(std::chrono::milliseconds after) {
    std::lock_guard<std::mutex> lock(m_);
    for (Request& p : pending_) p.due = Steady::now() + after;
    wake_.notify_all();
  }
  void WaitIdle() {
    std::unique_lock<std::mutex> lock(m_);
    idle_.wait(lock, [&] { return pending_.empty(); });
  }
  size_t Outstanding() {
    std::lock_guard<std::mutex> lock(m_);
    return pending_.size();
  }
  int Aborts() {
    std::lock_guard<std::mutex> lock(m_);
    return aborts_;
  }
  int Cancels() {
    std::lock_guard<std::mutex> lock(m_);
    return cancels_;
  }

 private:
  struct Request {
    Overlapped* done;
    MutableByteView out;
    int endpoint;
    std::optional<Steady::time_point> due;
  };

  void Run() {
    std::unique_lock<std::mutex> lock(m_);
    while (!stop_) {
      const auto now = Steady::now();
      for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due && *it->due <= now) {
          // Written as a driver writes: into the request's buffer, then the record.
          if (!it->out.empty()) it->out[0] = 0xA5;
          CompleteRequest(*it->done, 0, syserr::kOperationAborted);
          it = pending_.erase(it);
        } else {
          ++it;
        }
      }
      if (pending_.empty()) idle_.notify_all();
      wake_.wait_for(lock, 1ms);
    }
  }

  const std::chrono::milliseconds late_;
  const bool honourCancel_;
  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::list<Request> pending_;
  int aborts_ = 0;
  int cancels_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

EndpointDescriptor BulkIn() {
  EndpointDescriptor d;
  d.bEndpointAddress = 0x82;
  d.bmAttributes = 2;
  d.wMaxPacketSize = 512;
  return d;
}

TEST(LateCompletion, TimedOutTransferReturnsOnlyOnceTheAbortedRequestIsBack) {
  LateDriver driver(60ms, true);
  VirtualClock clock;  // nothing will signal the transfer: its wait times out at once
  CCyBulkEndPoint ep(driver, clock, 1, BulkIn());
  ep.TimeOut = 100;
  std::vector<uint8_t> buf(64, 0);
  int32_t len = 64;
  const double ms = RealMs([&] { EXPECT_FALSE(ep.TransferData(buf.data(), len)); });
  EXPECT_EQ(driver.Outstanding(), 0u);  // back before TransferData returned
  EXPECT_GE(ms, 50.0);
  EXPECT_GE(driver.Aborts(), 1);
  EXPECT_EQ(len, 0);
}

TEST(LateCompletion, EndingAWorkerWaitsForItsTransferToComeBack) {
  LateDriver driver(40ms, true);
  RealClock clock;
  CCyBulkEndPoint ep(driver, clock, 1, BulkIn());
  ep.TimeOut = kInfinite;  // like a triggered read with no trigger time-out
  std::vector<uint8_t> frame(1024, 0);
  bool ok = true;
  AsyncWorker worker;
  worker.Start(&ep, kInfinite, [&] {
    int32_t len = static_cast<int32_t>(frame.size());
    ok = ep.TransferData(frame.data(), len);
  });
  EXPECT_FALSE(worker.WaitFinished(30));  // blocked in its transfer
  worker.End();
  EXPECT_FALSE(worker.Joinable());
  EXPECT_FALSE(ok);
  EXPECT_EQ(driver.Outstanding(), 0u);
}

TEST(LateCompletion, CancelledRequestIsWaitedForAndKeptWhileTheDriverHoldsIt) {
  struct Case {
    const char* name;
    bool honourCancel;
  };
  for (const Case c : {Case{"cancel honoured late", true}, Case{"cancel ignored", false}}) {
    SCOPED_TRACE(c.name);
    LateDriver driver(30ms, c.honourCancel);
    VirtualClock clock;
    RequestKeeper keeper;
    uint8_t address = 0;
    IoResult r;
    const double ms = RealMs([&] {
      r = keeper.Run(driver, clock, 1, ioctl::kGetAddress, {}, MutableByteView(&address, 1), 5000);
    });
    EXPECT_EQ(driver.Cancels(), 1);
    EXPECT_EQ(r.status, IoStatus::Failed);
    if (c.honourCancel) {
      // Back within the grace: the caller saw it finish, nothing is kept.
      EXPECT_EQ(r.error, syserr::kOperationAborted);
      EXPECT_EQ(driver.Outstanding(), 0u);
      EXPECT_EQ(keeper.Unfinished(), 0u);
      EXPECT_LT(ms, RequestKeeper::kCancelGraceMs);
    } else {
      // Given up on after the grace; the record stays with the keeper, and
      // the driver's late completion writes into it, not into freed memory.
      EXPECT_EQ(r.error, syserr::kSemTimeout);
      EXPECT_GE(ms, RequestKeeper::kCancelGraceMs * 0.9);
      EXPECT_EQ(keeper.Unfinished(), 1u);
      driver.FinishAllAfter(10ms);
      driver.WaitIdle();
      EXPECT_EQ(keeper.Unfinished(), 0u);
    }
    EXPECT_EQ(address, 0);  // a failed request leaves the caller's buffer alone
  }
}

TEST(LateCompletion, WaiterMayDropTheEventTheMomentItWakes) {
  // The setter runs on another thread; the waiter frees the event as soon as
  // its wait returns, as a transfer does with the event on its stack.
  RealClock clock;
  for (int i = 0; i < 2000; ++i) {
    auto ev = std::make_unique<Event>(/*manualReset=*/false);
    Event* raw = ev.get();
    std::thread setter([raw] { raw->Set(); });
    ASSERT_TRUE(clock.Wait(*ev, 5000));
    ev.reset();
    setter.join();
  }
}

}  // namespace
}  // namespace zyrak::testing
