// Exports of our own: choosing the transport, the Ui callbacks, and why the
// last transfer failed.
#include "api/DriverChoice.h"
#include "api/ExportFrame.h"
#include "core/ChannelIo.h"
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

// A table read: no discovery, nothing sent, any row.
ZYRAK_API int32_t ZYRAK_CALL zyrakGetTransferOutcome(int32_t channel) {
  return Command(channel, entry::kChannelOnly,
                 [&](Library& lib) { return static_cast<int32_t>(LastTransfer(lib, channel)); });
}

}  // extern "C"
