/*
 * Takes libusb's device list and keeps the instrument-vendor devices, sorted by bus position. The
 * list is freed when this object goes, and the kept device pointers come from it.
 */
#include "platform/libusb/LibusbEnumerate.h"

#include <algorithm>
#include <utility>

#include "platform/InstrumentClass.h"
#include "platform/libusb/RequestMapping.h"

namespace zyrak::libusb {

namespace {

BusPosition PositionOf(libusb_device* d) {
  BusPosition p;
  p.bus = libusb_get_bus_number(d);
  uint8_t ports[8] = {};
  // Returns the port count, or a negative error; on error the port path stays empty.
  const int n = libusb_get_port_numbers(d, ports, sizeof ports);
  if (n > 0) p.ports.assign(ports, ports + n);
  p.address = libusb_get_device_address(d);
  return p;
}

}  // namespace

DeviceList::DeviceList(libusb_context* ctx) {
  const ssize_t n = libusb_get_device_list(ctx, &all_);
  // On failure all_ is nulled so the destructor frees nothing, and no instruments are listed.
  if (n < 0) {
    all_ = nullptr;
    return;
  }
  std::vector<std::pair<BusPosition, libusb_device*>> found;
  for (ssize_t i = 0; i < n; ++i) {
    libusb_device_descriptor dd{};
    // Devices whose descriptor cannot be read are skipped.
    if (libusb_get_device_descriptor(all_[i], &dd) != LIBUSB_SUCCESS) continue;
    if (dd.idVendor == kInstrumentVendorId) found.emplace_back(PositionOf(all_[i]), all_[i]);
  }
  // Sorted by BusPosition so the order follows the cabling, not libusb's enumeration order.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& f : found) instruments_.push_back(f.second);
}

DeviceList::~DeviceList() {
  // The 1 also drops the list's reference on each device.
  if (all_ != nullptr) libusb_free_device_list(all_, 1);
}

}  // namespace zyrak::libusb
