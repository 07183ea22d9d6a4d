/*
 * Builds the KernelDriver the library talks through and installs a choice into a Library. Real USB
 * tries libusb where it is compiled in, then the system driver, then a NullDriver, so
 * MakeUsbDriver never returns null. The simulator runs on the default bench or on a bench file,
 * and only MakeSimDriver can fail.
 */
#include "api/DriverChoice.h"

#include <cstdio>
#include <cstdlib>

#include "core/Library.h"
#include "core/Status.h"
#include "platform/NullDriver.h"
#include "platform/SystemDriver.h"
#include "sim/SimDriver.h"
#if defined(ZYRAK_WITH_LIBUSB)
#include "platform/libusb/LibusbDriver.h"
#endif

namespace zyrak {

std::unique_ptr<KernelDriver> MakeSimDriver(const std::string& bench, std::string& error) {
  if (bench.empty() || bench == "1") return std::make_unique<sim::SimDriver>(sim::DefaultBench());
  auto cfg = sim::LoadBenchFile(bench, error);
  if (!cfg) return nullptr;
  return std::make_unique<sim::SimDriver>(*cfg);
}

std::unique_ptr<KernelDriver> MakeUsbDriver() {
#if defined(ZYRAK_WITH_LIBUSB)
  if (auto d = MakeLibusbDriver()) return d;
#endif
  if (auto d = MakeSystemDriver()) return d;
  return std::make_unique<NullDriver>();
}

std::unique_ptr<KernelDriver> ChooseDriver() {
  const char* env = std::getenv("ZYRAK_SIMULATOR");
  if (env == nullptr || *env == '\0' || std::string(env) == "0") return MakeUsbDriver();  // 0: off
  std::string error;
  if (auto d = MakeSimDriver(env, error)) return d;
  std::fprintf(stderr, "zyrakusb: ZYRAK_SIMULATOR: %s\n", error.c_str());
  // A bench that cannot be used falls back to NullDriver, not to real USB.
  return std::make_unique<NullDriver>();
}

int32_t UseSimulator(Library& lib, const char* bench) {
  std::string error;
  auto d = MakeSimDriver(bench == nullptr ? "" : bench, error);
  // On failure SetDriver is not called, so the library keeps the driver it had.
  if (!d) {
    std::fprintf(stderr, "zyrakusb: %s\n", error.c_str());
    return status::kFailed;
  }
  lib.SetDriver(std::move(d));
  return 1;
}

int32_t UseUsb(Library& lib) {
  lib.SetDriver(MakeUsbDriver());
  return 1;
}

}  // namespace zyrak
