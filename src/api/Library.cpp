/*
 * Builds, tears down and hands out the process's single Library. Construction makes the shared
 * real clock that any driver is later attached to. Destruction stops asynchronous reads before
 * dropping devices, because the read workers still use them. Driver() picks a driver lazily on
 * first use, while SetDriver replaces it only after every device is dropped and marks the library
 * uninitialised. TheLibrary and ResetLibrary keep the one instance in a function-local optional.
 */
#include "api/Library.h"

#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>

#include "acquire/AsyncRead.h"
#include "api/DriverChoice.h"
#include "usb/CUsbDevice.h"

namespace zyrak {

// These are defaulted here, not in the header, because a ChannelRow holds a unique_ptr to
// CUsbDevice. That type is only forward-declared in the header, and deleting it needs the full
// type this file includes.
ChannelRow::ChannelRow() = default;
ChannelRow::~ChannelRow() = default;

Library::Library() : clock(std::make_shared<RealClock>()) {
  // Row 10 has always started with its own time-base unit.
  channels[10].timeBaseUnit = 11;
}

Library::~Library() {
  acquire::EndAsyncRead(*this, -1);  // workers first: they use the devices and buffers
  // Devices before the driver they hold handles of.
  for (auto& row : channels) row.device.reset();
  probeDevice.reset();
}

KernelDriver& Library::Driver() {
  // The driver is chosen once. Later calls reuse it, and the clock is attached only when it is
  // first made.
  if (!driver) {
    driver = ChooseDriver();
    driver->AttachClock(clock);
  }
  return *driver;
}

void Library::SetDriver(std::unique_ptr<KernelDriver> d) {
  // Reads are stopped before the devices are reset, and deviceOpened is cleared so no row still
  // looks open. A null d is accepted: the next Driver() call then chooses a driver itself.
  acquire::EndAsyncRead(*this, -1);
  for (auto& row : channels) {
    row.device.reset();
    row.deviceOpened = 0;
  }
  probeDevice.reset();
  driver = std::move(d);
  if (driver) driver->AttachClock(clock);
  initFlag = 0;
}

Packet& Library::CommandPacket(int32_t ch) {
  // ch is not range-checked here, so callers must pass 0..31. The packet outlives each command,
  // because it stays on the row until it is reset.
  ChannelRow& row = channels[static_cast<size_t>(ch)];
  if (!row.commandBuffer) row.commandBuffer = std::make_unique<Packet>();
  return *row.commandBuffer;
}

namespace {
std::optional<Library>& Holder() {
  // The optional is built empty on the first call. TheLibrary fills it on first use.
  static std::optional<Library> lib;
  return lib;
}
}  // namespace

Library& TheLibrary() {
  auto& h = Holder();
  if (!h) h.emplace();
  return *h;
}

Library& ResetLibrary() {
  auto& h = Holder();
  // The old Library is destroyed, ending reads and dropping devices, before the new one is built,
  // so two never exist at once. References taken earlier refer to the destroyed object.
  h.reset();
  h.emplace();
  return *h;
}

}  // namespace zyrak
