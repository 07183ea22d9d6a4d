/*
 * Builds and tears down the one Library. The constructor seeds each row's time-base unit. The
 * destructor and SetDriver end every worker before dropping any device. Driver makes the driver on
 * first use, falls back to one with no devices, and attaches the shared clock.
 */
#include "core/Library.h"

#include "platform/NullDriver.h"

namespace zyrak {

Library::Library() : clock(std::make_shared<RealClock>()) {
  for (size_t i = 0; i < channels.size(); ++i) channels[i].timeBaseUnit = InitialTimeBaseUnit(i);
}

Library::~Library() {
  // Ends every worker, since any negative channel selects all of them.
  EndWorkers(-1);  // workers first: they use the devices and buffers
  // Devices before the driver they hold handles of.
  for (auto& row : channels) row.link.device.reset();
  probeDevice.reset();
}

KernelDriver& Library::Driver() {
  if (!driver) {
    driver = chooseDriver ? chooseDriver() : nullptr;
    if (!driver) driver = std::make_unique<NullDriver>();
    driver->AttachClock(clock);
  }
  return *driver;
}

void Library::SetDriver(std::unique_ptr<KernelDriver> d) {
  EndWorkers(-1);
  for (auto& row : channels) {
    row.link.device.reset();
    row.link.opened = 0;
  }
  probeDevice.reset();
  driver = std::move(d);
  if (driver) driver->AttachClock(clock);
  // Cleared so that the next entry with kDiscover runs discovery again on the new driver.
  initFlag = 0;
}

Packet& Library::CommandPacket(int32_t ch) { return zyrak::CommandPacket(channels[static_cast<size_t>(ch)]); }

void Library::SettleWorker(int32_t ch) {
  if (ValidChannel(ch)) acquire.async[static_cast<size_t>(ch)].Settle();
}

void Library::EndWorkers(int32_t ch) {
  // A channel outside the table, such as -1, falls through to end every worker rather than
  // indexing past the array.
  if (ch >= 0 && ch < kChannelCount) {
    acquire.async[static_cast<size_t>(ch)].End();
    return;
  }
  for (AsyncWorker& w : acquire.async) w.End();
}

}  // namespace zyrak
