// zyrak list: the instruments discovery finds, one line per channel.
#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "zyrakusb.h"

namespace zyrak::cli {

int RunList(const Args& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "usage: zyrak list\n");
    return 2;
  }
  const int32_t found = InitDevices();
  const int32_t count = GetDeviceCount();
  if (found == 0 || count == 0) {
    std::printf("no instruments found\n");
    return 1;
  }
  std::printf("%-7s %-6s %-7s %-7s %s\n", "channel", "vendor", "product", "usbtype", "name");
  for (int32_t ch = 0; ch < count; ++ch) {
    char name[33] = {};
    GetDeviceName(ch, name);
    int32_t usbType = 0;
    GetUSBType(&usbType, ch);
    std::printf("%-7d 0x%04X 0x%04X  %-7d %s\n", ch, static_cast<unsigned>(GetVenderID(ch)),
                static_cast<unsigned>(GetProductID(ch)), usbType, name);
  }
  return 0;
}

}  // namespace zyrak::cli
