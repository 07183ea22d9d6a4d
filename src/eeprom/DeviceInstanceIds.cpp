/*
 * Builds Windows-style instance IDs for the attached instrument-class USB devices and keeps the
 * matching ones in the library's ID slots. ListInstanceIds opens each device in turn through one
 * probe. UpdateDeviceIds filters that list into the slots and compares the count with the one kept
 * from its last call. The getters read a slot back.
 */
#include "eeprom/DeviceInstanceIds.h"

#include <cstdio>

#include "core/Library.h"
#include "core/Status.h"
#include "usb/CUsbDevice.h"

namespace zyrak::eeprom {

namespace {
constexpr size_t kMaxIdLength = 260;
}

std::optional<std::vector<std::optional<std::string>>> ListInstanceIds(Library& lib) {
  CUsbDevice probe(lib.Driver(), lib.GetClock(), kInstrumentClass, false);
  const uint8_t count = probe.CountDevices();
  std::vector<std::optional<std::string>> ids;
  for (uint8_t i = 0; i < count; ++i) {
    if (!probe.Open(i)) {
      ids.emplace_back();
      continue;
    }
    // Devices without a serial number are told apart by their driver index,
    // as Windows does with a generated instance suffix.
    const std::string serial = probe.SerialNumber.empty() ? std::to_string(i) : probe.SerialNumber;
    char text[32];
    std::snprintf(text, sizeof text, "USB\\VID_%04X&PID_%04X\\", probe.VendorID, probe.ProductID);
    std::string id = text + serial;
    // IDs are cut to 260 characters, so a long serial cannot grow a slot's text without bound.
    if (id.size() > kMaxIdLength) id.resize(kMaxIdLength);
    ids.emplace_back(std::move(id));
    probe.Close();
  }
  return ids;
}

int32_t UpdateDeviceIds(Library& lib, uint32_t& count) {
  const auto list = ListInstanceIds(lib);
  if (!list) return status::kFailed;
  EepromState& st = lib.eeprom;
  uint32_t n = 0;
  bool foreignSeen = false;
  for (const auto& id : *list) {
    if (!id) {
      lib.ui.Message("SetupDiGetDeviceInstanceId(): fail. ");
      break;
    }
    // Only IDs holding "VID_7A2E" are kept, in list order, until the slots are full; later matches
    // are skipped and not counted.
    if (id->find("VID_7A2E") == std::string::npos || n >= kDeviceIdSlots) continue;
    if (id->find("04BE") != std::string::npos) foreignSeen = true;
    st.deviceIdText[n] = *id;
    st.deviceIdBytes[n] = *id;
    ++n;
  }
  count = n;
  // The count is reported even when the result is -1. A kept ID holding "04BE", or the same count
  // as last time, gives -1, and only a result of 1 records the new count.
  if (foreignSeen || static_cast<int32_t>(n) == st.lastDeviceIdCount) return status::kFailed;
  st.lastDeviceIdCount = static_cast<int32_t>(n);
  return 1;
}

std::optional<std::string> DeviceIdText(const EepromState& st, int32_t slot) {
  return st.deviceIdText[static_cast<size_t>(slot)];
}

std::optional<std::string> DeviceIdBytes(const EepromState& st, int32_t slot) {
  return st.deviceIdBytes[static_cast<size_t>(slot)];
}

}  // namespace zyrak::eeprom
