#include "acquire/AsyncRead.h"

#include "acquire/ReadPath.h"
#include "core/Library.h"
#include "core/Status.h"
#include "usb/CUsbDevice.h"

namespace zyrak::acquire {

int32_t StartAsyncRead(Library& lib, int32_t trigger, int32_t ch) {
  if (!Readable(lib, ch)) return status::kFailed;
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  AsyncWorker& worker = lib.acquire.async[static_cast<size_t>(ch)];
  worker.End();
  lib.acquire.dspReadActive = 0;
  EnsureOpen(lib, ch, 0);
  TransferRecord& t = row.transfer;
  t.requested = 2 * row.pixelCount;
  t.channel = ch;
  t.trigger = trigger;
  t.done = std::make_unique<Event>(/*manualReset=*/true);
  // The worker reads the frame of this trigger; its length, target and
  // time-out are fixed here, on the caller's thread, so the worker touches
  // nothing but its transfer, the transfer record and Done.
  row.readTrigger = trigger;
  row.frameCount = 1;
  const FramePlan plan = PlanFrame(lib, ch, /*asyncRead=*/true);
  // The start packet goes out before the worker begins waiting: the frame
  // waits on the instrument's side until the transfer asks for it, and a
  // worker that finds nothing under way on the simulated clock fails at once.
  if (!SendStartPacket(lib, trigger, ch)) {
    t.status = status::kFailed;
    return status::kFailed;
  }
  worker.Start(row.link.device->BulkInEndPt, plan.timeout, [&lib, ch, plan] { TransferFrame(lib, ch, plan); });
  return 1;
}

int32_t WaitAsyncRead(AsyncWorker& worker, const ChannelRow& row, uint32_t realMs) {
  if (!worker.WaitFinished(realMs)) return 0;
  return row.transfer.status;
}

void EndAsyncRead(Library& lib, int32_t ch) {
  if (ch >= 0) {
    lib.acquire.async[static_cast<size_t>(ch)].End();
    return;
  }
  for (AsyncWorker& w : lib.acquire.async) w.End();
}

}  // namespace zyrak::acquire
