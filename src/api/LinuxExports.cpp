// Exports of our own: choosing the transport, and the Ui callbacks.
#include <cstdio>
#include <string>

#include "api/DriverChoice.h"
#include "core/ExportGuard.h"
#include "api/TheLibrary.h"
#include "core/Status.h"
#include "zyrakusb.h"

using namespace zyrak;

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakSetMessageHandler(ZyrakMessageHandler handler, void* user) {
  TheLibrary().ui.SetMessageHandler(handler, user);
  return 1;
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetFileDialogHandler(ZyrakFileDialogHandler handler, void* user) {
  TheLibrary().ui.SetFileDialogHandler(handler, user);
  return 1;
}

ZYRAK_API int32_t ZYRAK_CALL zyrakUseSimulator(const char* bench) {
  return Guard([&]() -> int32_t {
    std::string error;
    auto d = MakeSimDriver(bench == nullptr ? "" : bench, error);
    if (!d) {
      std::fprintf(stderr, "zyrakusb: %s\n", error.c_str());
      return status::kFailed;
    }
    TheLibrary().SetDriver(std::move(d));
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakUseUsb(void) {
  return Guard([] {
    TheLibrary().SetDriver(MakeUsbDriver());
    return 1;
  });
}

}  // extern "C"
