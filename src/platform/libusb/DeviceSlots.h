// Which physical device each interface index means. An index the library
// was handed at discovery must keep naming the same instrument for as long as
// the process runs: a channel reopens its device by index, and an instrument
// leaving the bus must not shift another one under that index. So each
// device gets a slot the first time it is seen, found again by where it sits
// (bus and port path) and what it says it is (vendor, product, release and,
// once opened, its serial number). A departed device leaves its slot empty;
// the same device back in the same port fills it again; any other device
// gets a new slot. Pure bookkeeping: no libusb call happens here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/libusb/RequestMapping.h"

namespace zyrak::libusb {

struct SeenDevice {
  BusPosition where;  // address 0 where the port path is known: a replug changes it
  uint16_t vendor = 0;
  uint16_t product = 0;
  uint16_t release = 0;  // bcdDevice
  bool SameAs(const SeenDevice& o) const;
};

class DeviceSlots {
 public:
  // Brings the table up to date with the devices on the bus now (any order)
  // and returns the number of slots, empty ones included.
  size_t Update(const std::vector<SeenDevice>& present);
  size_t Count() const { return slots_.size(); }
  // The entry of `present` that is slot `slot`'s device; none when that
  // device is gone, the slot retired or the index out of range.
  std::optional<size_t> Locate(size_t slot, const std::vector<SeenDevice>& present) const;
  // Checks the serial number read from slot `slot`'s opened device: the first
  // one read is kept, a different one later means another instrument sits in
  // that port, and the slot is retired (false) so no index can reach it again.
  bool CheckSerial(size_t slot, const std::string& serial);

 private:
  struct Slot {
    SeenDevice device;
    std::optional<std::string> serial;
    bool retired = false;
  };
  std::vector<Slot> slots_;
};

}  // namespace zyrak::libusb
