#include "api/Readying.h"

#include "acquire/LowNoiseSwitch.h"
#include "core/ChannelIo.h"
#include "core/Discovery.h"
#include "core/Library.h"
#include "core/Status.h"
#include "eeprom/ChannelParameters.h"
#include "usb/ByteOrder.h"
#include "usb/Opcodes.h"

namespace zyrak {

namespace {
// Far beyond any detector; keeps a wild argument from asking for gigabytes.
constexpr int32_t kMaxPixels = 1 << 22;

// The row's packets and buffers go; the channel is no longer ready.
void ReleaseRow(Library& lib, int32_t ch) {
  lib.EndWorkers(ch);
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  row.commandBuffer.reset();
  row.startPacket.reset();
  row.frameBuffer = {};
  row.transfer.done.reset();
  row.channelReady = 0;
}

// Readying failed: the row is left as an unready one. -1.
int32_t Unready(Library& lib, int32_t ch) {
  ReleaseRow(lib, ch);
  return status::kFailed;
}
}  // namespace

int32_t ReadyChannel(Library& lib, int32_t t, int32_t p, int32_t m, int32_t ch) {
  if (p < 1 || p > kMaxPixels) return status::kRefused;

  // A pending asynchronous read writes into the buffers about to be replaced,
  // and its frame must not be what the parameter load reads: it finishes first.
  lib.SettleWorker(ch);
  const uint32_t n = PixelCountFor(p, m);
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  row.pixelCount = n;
  row.timingMode = t;
  row.inputMode = m;
  lib.lastPixelCount = n;
  lib.lastTimingMode = t;
  lib.lastInputMode = m;

  row.commandBuffer = std::make_unique<Packet>();
  row.startPacket = std::make_unique<Packet>();
  row.frameBuffer.assign(6u * n, 0);
  row.frameBytes = 2 * n;
  if (!row.transfer.done) row.transfer.done = std::make_unique<Event>(/*manualReset=*/true);

  uint8_t* pk = row.commandBuffer->data();
  pk[0] = op::kConfigure;
  PutLe16(pk + 1, n & 0xFFFF);
  pk[3] = static_cast<uint8_t>(t);
  PutLe16(pk + 21, static_cast<uint32_t>(m) & 0xFFFF);
  pk[41] = static_cast<uint8_t>(n >> 16);
  pk[42] = static_cast<uint8_t>(n >> 24);
  // An instrument that never got its configuration, or whose parameters
  // (bad pixels, x axis, low-noise setting) did not come because it stopped
  // answering, would read spectra that are quietly wrong: readying fails and
  // the channel stays unready, so its reads are refused until readying
  // succeeds. An instrument that answers but holds no usable text is readied
  // with the parameters' defaults, as it always was.
  if (!SendPacket(lib, ch, pk)) return Unready(lib, ch);

  row.channelReady = 1;
  const TransferWatch parameterTransfers(LinkOf(lib, ch));
  if (LoadChannelParameters(lib, ch) < 0 && parameterTransfers.Failed()) return Unready(lib, ch);
  if (row.detectorCode == 74 || row.detectorCode == 68) {
    if (SwitchLowNoiseMode(lib, row.lowNoiseEnabled == 1 ? 1 : 0, ch) < 0) return Unready(lib, ch);
  }
  return 1;
}

int32_t CloseChannel(Library& lib, int32_t ch) {
  ReleaseRow(lib, ch);
  for (const ChannelRow& r : lib.channels)
    if (r.channelReady == 1) return 1;
  CloseAllDevices(lib);
  lib.initFlag = 0;
  return 1;
}

}  // namespace zyrak
