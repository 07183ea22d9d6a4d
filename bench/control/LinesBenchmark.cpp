// Side-line and cooler commands through their exports (entry frame, packet,
// decoding, curve) against the bare packet round trip that carries them.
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

// One UsbType 2 instrument on the virtual clock, readied, not recording.
void Prepare(Library& lib) {
  lib.clock = std::make_shared<VirtualClock>();
  auto d = std::make_unique<sim::SimDriver>();
  sim::SimDriver* s = d.get();
  sim::InstrumentConfig c;
  c.productId = 0x2EC3;
  c.pixels = 512;
  s->Add(c);
  lib.SetDriver(std::move(d));
  zyrakTestUSB(0, 512, 0, 0, 0);
  s->SetRecording(false);
  s->Instrument(0).Firmware().recording = false;
}

void BM_ReadTemperatureExport(benchmark::State& state) {
  Library& lib = ResetLibrary();
  Prepare(lib);
  uint32_t raw = 0;
  double t = 0;
  // On the virtual clock a missing answer would cost nothing: make sure
  // the instrument answers before timing anything.
  if (zyrakReadTemperature(0x01, &raw, &t, 0) != 1 || raw != 1229) state.SkipWithError("no answer");
  for (auto _ : state) {
    zyrakReadTemperature(0x01, &raw, &t, 0);
    benchmark::DoNotOptimize(t);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadTemperatureExport);

void BM_TemperaturePacketOnly(benchmark::State& state) {
  Library& lib = ResetLibrary();
  Prepare(lib);
  Packet& p = lib.CommandPacket(0);
  for (auto _ : state) {
    p[0] = op::kReadTemperature;
    p[1] = 1;
    ExchangePacket(lib, 0, p.data(), kToInstrument);
    if (ExchangePacket(lib, 0, p.data(), kFromInstrument) != kPacketSize) state.SkipWithError("no answer");
    benchmark::DoNotOptimize(p[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TemperaturePacketOnly);

// Both shutter lines low: two output-bits packets.
void BM_ShutterControlExport(benchmark::State& state) {
  Library& lib = ResetLibrary();
  Prepare(lib);
  for (auto _ : state) benchmark::DoNotOptimize(zyrakShutterControl(0, 0, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShutterControlExport);

void BM_ShutterPacketsOnly(benchmark::State& state) {
  Library& lib = ResetLibrary();
  Prepare(lib);
  Packet& p = lib.CommandPacket(0);
  for (auto _ : state) {
    p[0] = op::kOutputBitsOn;
    p[1] = 2;
    ExchangePacket(lib, 0, p.data(), kToInstrument);
    p[0] = op::kOutputBitsOff;
    p[1] = 1;
    ExchangePacket(lib, 0, p.data(), kToInstrument);
    benchmark::DoNotOptimize(p[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShutterPacketsOnly);

}  // namespace

int main(int argc, char** argv) {
  const int rc = zyrak::bench::RatioMain(argc, argv,
                                         {{"BM_ReadTemperatureExport", "BM_TemperaturePacketOnly"},
                                          {"BM_ShutterControlExport", "BM_ShutterPacketsOnly"}});
  ResetLibrary();
  return rc;
}
