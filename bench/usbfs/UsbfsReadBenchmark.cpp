// Spectra per second of zyrakDataReadUSB through libusb and umockdev (an
// emulated instrument answering usbfs requests), against the same read on
// the simulated bench, in the same run. The usbfs figure is a lower bound for
// the libusb path: every usbfs request is forwarded to umockdev's handler
// thread over a socket, and libusb polls the emulated node without pause
// while it waits, so the emulation, not the driver, sets the pace.
//
// Run under umockdev-wrapper:
//   umockdev-wrapper build/bench/usbfs/usbfs_read_benchmark
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "EmulatedBus.h"
#include "RatioReporter.h"
#include "api/TheLibrary.h"
#include "platform/Clock.h"
#include "sim/SimDriver.h"
#include "zyrakusb.h"

namespace {

constexpr int32_t kPixels = 2048;

// Readies channel 0 with no integration time (its frame is ready at once),
// times single reads of it on whichever driver the library has, and resets
// the library.
void ReadyAndRead(benchmark::State& state, const char* notReadied) {
  if (zyrakTestUSB(1, kPixels, 1, 0, 0) != 1) state.SkipWithError(notReadied);
  zyrakSetTimeUSB(0, 0);
  std::vector<uint16_t> data(kPixels);
  for (auto _ : state) {
    if (zyrakDataReadUSB(0, data.data(), 0) != kPixels) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations());
  zyrak::ResetLibrary();
}

void BM_UsbfsRead(benchmark::State& state) {
  if (!usbfs::InMockEnvironment()) {
    state.SkipWithError("run under umockdev-wrapper");
    return;
  }
  usbfs::EmulatedBus bus;
  usbfs::DeviceIdentity id;
  id.vendor = 0x7A2E;
  id.product = 0x2ED0;
  id.productName = "bench";
  id.serial = "B-1";
  bus.Plug(1, id, usbfs::InstrumentModel(3, "[COMMON]\nlnmode=0\n", 0x1000, {}));
  bus.At(1).WithModel([](usbfs::InstrumentModel& m) { m.keepPackets = false; return 0; });
  zyrak::ResetLibrary();
  zyrakUseUsb();
  ReadyAndRead(state, "the emulated instrument was not readied");
}
BENCHMARK(BM_UsbfsRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same read on the simulated bench, its integration time on a virtual clock.
void BM_SimulatorRead(benchmark::State& state) {
  zyrak::Library& lib = zyrak::ResetLibrary();
  auto clock = std::make_shared<zyrak::VirtualClock>();
  lib.clock = clock;
  auto driver = std::make_unique<zyrak::sim::SimDriver>(zyrak::sim::DefaultBench());
  driver->SetRecording(false);
  driver->SetClock(clock);
  driver->Instrument(0).Firmware().recording = false;
  lib.SetDriver(std::move(driver));
  ReadyAndRead(state, "no simulated instrument");
}
BENCHMARK(BM_SimulatorRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return zyrak::bench::RatioMain(argc, argv, {{"BM_UsbfsRead/real_time", "BM_SimulatorRead/real_time"}});
}
