// The front-end and laser exports through the whole stack (entry frame,
// SerialBusy, waits on the virtual clock, text formatting and parsing, the
// simulated firmware) against the bare packet round trips they are made of.
#include <benchmark/benchmark.h>

#include <memory>

#include "RatioReporter.h"
#include "core/Discovery.h"
#include "api/TheLibrary.h"
#include "sim/SimDriver.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"
#include "zyrakusb.h"

namespace {

using namespace zyrak;

// One simulated UsbType 2 instrument (it carries the laser board), opened,
// recording off so the measurement is not a growing vector.
void Prepare() {
  Library& lib = ResetLibrary();
  lib.clock = std::make_shared<VirtualClock>();
  auto d = std::make_unique<sim::SimDriver>();
  sim::InstrumentConfig c;
  c.productId = 0x2EC3;
  d->Add(c);
  d->SetRecording(false);
  d->Instrument(0).Firmware().recording = false;
  lib.SetDriver(std::move(d));
  RunDiscovery(lib);
  EnsureOpened(lib, 0);
  zyrakSetGain(12, 0);
}

// One text query round trip: what zyrakGetGain sends and reads, bare.
void BM_TextQueryRoundTrip(benchmark::State& state) {
  Prepare();
  Library& lib = TheLibrary();
  for (auto _ : state) benchmark::DoNotOptimize(QueryAscii(lib, 0, "?sag\r\n"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextQueryRoundTrip);

void BM_GetGainExport(benchmark::State& state) {
  Prepare();
  uint32_t gain = 0;
  for (auto _ : state) {
    zyrakGetGain(&gain, 0);
    benchmark::DoNotOptimize(gain);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetGainExport);

// Three register packets (select, low, high) is what one ADC reading costs.
void BM_ThreeRegisterPackets(benchmark::State& state) {
  Prepare();
  Library& lib = TheLibrary();
  Packet& p = lib.laserPacket;
  for (auto _ : state) {
    p[0] = op::kRegisterControl, p[1] = 0, p[2] = 25, p[3] = 18;
    ExchangePacket(lib, 0, p.data(), kToInstrument);
    for (uint8_t reg : {4, 8}) {
      p[0] = op::kRegisterControl, p[1] = 1, p[2] = reg;
      ExchangePacket(lib, 0, p.data(), kToInstrument);
      ExchangePacket(lib, 0, p.data(), kFromInstrument);
    }
    benchmark::DoNotOptimize(p[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThreeRegisterPackets);

void BM_GetAdcExport(benchmark::State& state) {
  Prepare();
  uint32_t raw = 0;
  double value = 0;
  for (auto _ : state) {
    zyrakGetADCLC(1, &raw, &value, 0);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetAdcExport);

}  // namespace

int main(int argc, char** argv) {
  const int rc = zyrak::bench::RatioMain(
      argc, argv,
      {{"BM_GetGainExport", "BM_TextQueryRoundTrip"}, {"BM_GetAdcExport", "BM_ThreeRegisterPackets"}});
  zyrak::ResetLibrary();
  return rc;
}
