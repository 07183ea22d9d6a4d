// The layers above the driver (ExchangePacket, the endpoint layer) allocate
// nothing per packet: a round trip through them costs exactly the allocations
// the simulated driver makes by itself.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "SimBench.h"
#include "core/Discovery.h"
#include "platform/Event.h"
#include "sim/SimInstrument.h"
#include "core/ChannelIo.h"
#include "usb/CUsbDevice.h"
#include "platform/IoctlCodes.h"
#include "platform/RequestBlock.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zyrak::testing {
namespace {

using Allocation = SimBench;

TEST_F(Allocation, PacketRoundTripsAllocateNoMoreThanTheDriverItself) {
  PlugOne();
  ASSERT_EQ(RunDiscovery(*lib), 1);
  sim->SetRecording(false);
  Inst(0).Firmware().recording = false;
  Packet& p = lib->CommandPacket(0);
  p[0] = 72;
  ExchangePacket(*lib, 0, p.data(), kToInstrument);  // first open and its wait
  ExchangePacket(*lib, 0, p.data(), kFromInstrument);

  constexpr int kRounds = 200;
  long before = g_allocations;
  for (int i = 0; i < kRounds; ++i) {
    p[0] = 72;
    ExchangePacket(*lib, 0, p.data(), kToInstrument);
    ExchangePacket(*lib, 0, p.data(), kFromInstrument);
  }
  const long layered = g_allocations - before;

  // The same requests made of the driver directly.
  CUsbDevice& dev = *lib->channels[0].link.device;
  std::array<uint8_t, kRequestBlockSize> outBlock{}, inBlock{};
  outBlock[13] = dev.BulkOutEndPt->Address;
  inBlock[13] = dev.BulkInEndPt->Address;
  const Handle h = dev.BulkOutEndPt->hDevice;
  Event ev(false);
  before = g_allocations;
  for (int i = 0; i < kRounds; ++i) {
    Overlapped a, b;
    a.event = b.event = &ev;
    p[0] = 72;
    sim->Control(h, ioctl::kDirectTransfer, outBlock, MutableByteView(p.data(), 64), a);
    sim->Control(h, ioctl::kDirectTransfer, inBlock, MutableByteView(p.data(), 64), b);
  }
  const long direct = g_allocations - before;
  // The simulator's answer queue allocates in chunks, so the two counts may
  // differ by its rounding; the layers must add nothing on top.
  EXPECT_LE(layered, direct);
  EXPECT_GT(direct, 0);
}

}  // namespace
}  // namespace zyrak::testing
