// Waiting for cancelled transfers is bounded, and a transfer given up on
// never touches its requester's record again.
#include "platform/libusb/TransferLedger.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/Event.h"

namespace zyrak::libusb {
namespace {

using namespace std::chrono_literals;

// The auto-reset event is wired into the completion record, so completing it can signal the
// waiter.
struct Request {
  Event event{false};
  Overlapped done;
  Request() { done.event = &event; }
};

// The lock from Lock() stays held across AddLocked and is released when `lock` goes out of scope.
uint64_t Add(TransferLedger& ledger, Request& r, uint8_t endpoint, void* tag = nullptr) {
  auto lock = ledger.Lock();
  return ledger.AddLocked({endpoint, 1, &r.done, tag});
}

auto AnyEndpoint = [](const TransferLedger::Entry&) { return true; };

TEST(TransferLedgerTest, ACancelAnsweredInTimeCompletesThroughTheCallback) {
  TransferLedger ledger;
  Request r;
  const uint64_t id = Add(ledger, r, 0x81);
  std::thread callback;
  const auto start = std::chrono::steady_clock::now();
  const bool settled = ledger.CancelAndWait(
      AnyEndpoint,
      [&](void*) {
        // Finish runs on another thread, as a transfer's completion would, while CancelAndWait is
        // still waiting. The thread captures locals by reference, so it is joined before any
        // check.
        callback = std::thread([&] { ledger.Finish(id, [](Overlapped& o) { o.error = syserr::kOperationAborted; o.complete = true; }); });
      },
      5s, syserr::kDeviceNotConnected);
  callback.join();
  EXPECT_TRUE(settled);
  // Well under the 5 s bound shows the wait ended on the completion, not at the deadline.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  EXPECT_EQ(r.done.error, syserr::kOperationAborted);
  EXPECT_EQ(ledger.InFlight(), 0u);
}

TEST(TransferLedgerTest, ACancelNeverAnsweredFailsAfterTheBoundAndTheLateCallbackIsIgnored) {
  TransferLedger ledger;
  Request lost;
  Request other;
  const uint64_t id = Add(ledger, lost, 0x81);
  Add(ledger, other, 0x02);
  const auto start = std::chrono::steady_clock::now();
  // Only entries on endpoint 0x81 match. The cancel call does nothing, so the 50 ms bound must
  // expire.
  const bool settled = ledger.CancelAndWait([](const TransferLedger::Entry& e) { return e.endpoint == 0x81; },
                                            [](void*) {}, 50ms, syserr::kDeviceNotConnected);
  EXPECT_FALSE(settled);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
  // A transfer given up on is completed with the supplied error, and its event is signalled.
  EXPECT_TRUE(lost.done.complete);
  EXPECT_EQ(lost.done.error, syserr::kDeviceNotConnected);
  EXPECT_TRUE(lost.event.IsSet());
  EXPECT_FALSE(other.done.complete);  // another endpoint's transfer is left alone

  // The requester may now reuse its record; the callback arriving at last
  // must not write into it.
  lost.done = Overlapped{};
  bool touched = false;
  // Once the entry has been given up, Finish returns false and never calls the function, so the
  // record just reset stays untouched.
  EXPECT_FALSE(ledger.Finish(id, [&](Overlapped&) { touched = true; }));
  EXPECT_FALSE(touched);
  EXPECT_FALSE(lost.done.complete);
  EXPECT_EQ(ledger.InFlight(), 1u);
}

}  // namespace
}  // namespace zyrak::libusb
