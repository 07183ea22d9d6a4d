// Exports of our own: choosing the transport, and the Ui callbacks.
#include "api/DriverChoice.h"
#include "api/ExportFrame.h"
#include "core/Library.h"
#include "zyrakusb.h"

using namespace zyrak;

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakSetMessageHandler(ZyrakMessageHandler handler, void* user) {
  return LibraryCall([&](Library& lib) {
    lib.ui.SetMessageHandler(handler, user);
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakSetFileDialogHandler(ZyrakFileDialogHandler handler, void* user) {
  return LibraryCall([&](Library& lib) {
    lib.ui.SetFileDialogHandler(handler, user);
    return 1;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakUseSimulator(const char* bench) {
  return WholeLibraryCall([&](Library& lib) { return UseSimulator(lib, bench); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakUseUsb(void) {
  return WholeLibraryCall([](Library& lib) { return UseUsb(lib); });
}

}  // extern "C"
