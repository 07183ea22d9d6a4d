// Packet round trips (command out, answer in) through ExchangePacket, the
// endpoint layer and the simulated driver, against the same two requests made
// of the simulated driver directly.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "RatioReporter.h"
#include "core/Discovery.h"
#include "api/TheLibrary.h"
#include "platform/Event.h"
#include "sim/SimDriver.h"
#include "usb/CUsbDevice.h"
#include "core/ChannelIo.h"
#include "platform/IoctlCodes.h"
#include "usb/Opcodes.h"
#include "platform/RequestBlock.h"

namespace {

using namespace zyrak;

// A library with one simulated instrument on the virtual clock, opened.
sim::SimDriver* Prepare(Library& lib) {
  // A virtual clock, so any wait the library makes in the exchanges costs no real time.
  lib.clock = std::make_shared<VirtualClock>();
  auto d = std::make_unique<sim::SimDriver>();
  sim::SimDriver* s = d.get();
  s->Add(sim::InstrumentConfig{});
  lib.SetDriver(std::move(d));
  // Discovery assigns the single simulated instrument to channel 0, which every exchange below
  // addresses.
  RunDiscovery(lib);
  s->SetRecording(false);
  s->Instrument(0).Firmware().recording = false;
  // One warm-up round trip runs here, so neither benchmark times the first exchange on the
  // channel.
  Packet& p = lib.CommandPacket(0);
  p[0] = op::kWarmUpDone;
  ExchangePacket(lib, 0, p.data(), kToInstrument);
  ExchangePacket(lib, 0, p.data(), kFromInstrument);
  return s;
}

void BM_ExchangePacketRoundTrip(benchmark::State& state) {
  Library& lib = ResetLibrary();
  Prepare(lib);
  Packet& p = lib.CommandPacket(0);
  for (auto _ : state) {
    // The answer comes back into the same packet, so the opcode is set again on each pass.
    p[0] = op::kWarmUpDone;
    ExchangePacket(lib, 0, p.data(), kToInstrument);
    ExchangePacket(lib, 0, p.data(), kFromInstrument);
    benchmark::DoNotOptimize(p[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExchangePacketRoundTrip);

void BM_SimDriverDirectRoundTrip(benchmark::State& state) {
  Library& lib = ResetLibrary();
  sim::SimDriver* s = Prepare(lib);
  CUsbDevice& dev = *lib.channels[0].link.device;
  // Only byte 13 of each request block is filled: the endpoint address the simulated driver routes
  // on.
  std::array<uint8_t, kRequestBlockSize> outBlock{}, inBlock{};
  outBlock[13] = dev.BulkOutEndPt->Address;
  inBlock[13] = dev.BulkInEndPt->Address;
  const Handle h = dev.BulkOutEndPt->hDevice;
  Event ev(false);
  Packet p{};
  for (auto _ : state) {
    // Fresh Overlapped records on each pass, both pointing at one event created unsignalled.
    Overlapped a, b;
    a.event = b.event = &ev;
    p[0] = op::kWarmUpDone;
    // The same two transfers ExchangePacket makes, sent to the driver without the endpoint layer.
    s->Control(h, ioctl::kDirectTransfer, outBlock, MutableByteView(p.data(), 64), a);
    s->Control(h, ioctl::kDirectTransfer, inBlock, MutableByteView(p.data(), 64), b);
    benchmark::DoNotOptimize(p[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimDriverDirectRoundTrip);

}  // namespace

int main(int argc, char** argv) {
  // The ratio is ExchangePacket's round trip over the bare driver round trip: the cost the
  // library's layers add.
  const int rc = zyrak::bench::RatioMain(argc, argv, {{"BM_ExchangePacketRoundTrip", "BM_SimDriverDirectRoundTrip"}});
  zyrak::ResetLibrary();
  return rc;
}
