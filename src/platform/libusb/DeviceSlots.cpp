/*
 * Keeps a table of slots that only grows. Update appends each present device that matches no live
 * slot. Locate finds a slot's device among those present now. CheckSerial pins a slot to the first
 * serial number read and retires the slot when a different one appears.
 */
#include "platform/libusb/DeviceSlots.h"

#include <algorithm>

namespace zyrak::libusb {

bool SeenDevice::SameAs(const SeenDevice& o) const {
  // Identity is the position plus the descriptor's vendor, product and release fields; the serial
  // number is checked separately, in CheckSerial.
  return where.bus == o.where.bus && where.ports == o.where.ports && where.address == o.where.address &&
         vendor == o.vendor && product == o.product && release == o.release;
}

size_t DeviceSlots::Update(const std::vector<SeenDevice>& present) {
  std::vector<SeenDevice> fresh;
  for (const SeenDevice& d : present) {
    // Retired slots are skipped, so a device matching one gets a new slot instead.
    const bool known = std::any_of(slots_.begin(), slots_.end(),
                                   [&](const Slot& s) { return !s.retired && s.device.SameAs(d); });
    if (!known) fresh.push_back(d);
  }
  // New devices in bus order, so a fresh process numbers them as the cabling says.
  std::sort(fresh.begin(), fresh.end(), [](const SeenDevice& a, const SeenDevice& b) { return a.where < b.where; });
  // Slots are never removed, so indices stay stable; the count includes departed and retired ones.
  for (SeenDevice& d : fresh) slots_.push_back(Slot{std::move(d), std::nullopt, false});
  return slots_.size();
}

std::optional<size_t> DeviceSlots::Locate(size_t slot, const std::vector<SeenDevice>& present) const {
  // Retired slots and out-of-range indices find nothing.
  if (slot >= slots_.size() || slots_[slot].retired) return std::nullopt;
  for (size_t i = 0; i < present.size(); ++i)
    if (present[i].SameAs(slots_[slot].device)) return i;
  return std::nullopt;
}

bool DeviceSlots::CheckSerial(size_t slot, const std::string& serial) {
  if (slot >= slots_.size() || slots_[slot].retired) return false;
  Slot& s = slots_[slot];
  if (!s.serial) {
    s.serial = serial;
    return true;
  }
  if (*s.serial == serial) return true;
  // A mismatch retires the slot for good; later calls return false at once.
  s.retired = true;
  return false;
}

}  // namespace zyrak::libusb
