#include "acquire/LowNoiseSwitch.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "acquire/AsyncRead.h"
#include "acquire/LowNoiseConversion.h"
#include "core/Library.h"
#include "core/Status.h"
#include "eeprom/BlockAccess.h"
#include "eeprom/ParameterFile.h"
#include "usb/ByteOrder.h"
#include "core/ChannelIo.h"
#include "usb/Opcodes.h"

namespace zyrak {

namespace {

constexpr int kWriteBackPackets = 1093;

acquire::LowNoiseChannel& State(Library& lib, int32_t ch) { return lib.acquire.lowNoise[static_cast<size_t>(ch)]; }

uint64_t BitmapBytes(const ChannelRow& row) { return uint64_t{row.pixelCount / 8} * acquire::kLowNoiseRowCount; }

bool InsideMemory(int64_t offset, int64_t count) { return count >= 1 && offset >= 0 && offset + count <= kMemorySize; }

// The whole memory into the library's image; the image afterwards holds at
// least the 64 KB the tables are addressed in. False when the dump stopped
// at an unanswered request: the image is then not the instrument's memory,
// and nothing may be read from it or written back from it.
bool DumpMemory(Library& lib, int32_t ch) {
  // The dump's answers come in on the pipe a pending asynchronous read waits on.
  acquire::EndAsyncRead(lib, ch);
  if (eeprom::Read64K(PortOf(lib, ch), lib.sharedPacket, lib.eepromImage) != 1) return false;
  if (lib.eepromImage.size() < kMemorySize) lib.eepromImage.resize(eeprom::kImageSize, 0);
  return true;
}

// Sends the image back in 60-byte packets, the address field wrapping as the
// instrument counts it, the last packet carrying the rest of the 64 KB.
// Stops at the first packet that does not go out.
bool SendImage(Library& lib, int32_t ch, uint32_t waitMs) {
  Packet& pk = lib.sharedPacket;
  for (int k = 0; k < kWriteBackPackets; ++k) {
    pk.fill(0xFF);
    pk[0] = op::kSecondMemoryWrite;
    PutBe16(&pk[1], static_cast<uint32_t>(eeprom::kBlockStride * k) & 0xFFFF);
    pk[3] = k == 0 ? 0 : (k == kWriteBackPackets - 1 ? 2 : 1);
    const size_t from = static_cast<size_t>(eeprom::kBlockData) * k;
    const size_t n = std::min<size_t>(eeprom::kBlockData, kMemorySize - from);
    std::memcpy(&pk[4], &lib.eepromImage[from], n);
    if (!ExchangeOk(lib, ch, pk.data(), kToInstrument)) return false;
    lib.GetClock().Sleep(waitMs);
  }
  return true;
}

}  // namespace

std::vector<uint8_t>& LowNoiseBlock(Library& lib, int32_t ch) { return State(lib, ch).block; }

int32_t SetLowNoiseCalibMode(ChannelPort port, Packet& shared, uint32_t value) {
  if (!DialectOf(port.row).lowNoiseCalibMode) {
    port.clock.Sleep(kCalibModeWaitMs);
    return 0;
  }
  shared.fill(0);
  shared[0] = op::kLowNoiseCalibMode;
  shared[1] = static_cast<uint8_t>(value);
  const bool sent = SendPacket(port, shared.data());
  port.clock.Sleep(kCalibModeWaitMs);
  return sent ? 1 : status::kFailed;
}

void SetLowNoiseParameters(ChannelRow& row, double ratio, uint32_t firstRow, uint32_t lastRow, uint32_t rowOffset) {
  row.lowNoiseRatio = ratio;
  row.lowNoiseFirstRow = static_cast<int32_t>(firstRow);
  row.lowNoiseLastRow = static_cast<int32_t>(lastRow);
  row.lowNoiseRowOffset = static_cast<int32_t>(rowOffset);
}

int32_t SwitchLowNoiseMode(Library& lib, int32_t mode, int32_t ch) {
  // A pending asynchronous read may be writing into the block made anew below.
  acquire::EndAsyncRead(lib, ch);
  // The instrument must have taken the mode before the channel reads in it.
  if (SetLowNoiseCalibMode(PortOf(lib, ch), lib.sharedPacket, static_cast<uint32_t>(mode)) < 0) return status::kFailed;
  ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  // The mode is kept as its low byte, and the switch-on below is decided on
  // that same byte: a mode of 257 must not leave the channel reading 70 rows
  // into a block that was never made.
  row.lowNoiseMode = mode & 0xFF;
  if (row.lowNoiseMode != 1) return 1;

  acquire::LowNoiseChannel& s = State(lib, ch);
  s.block.assign(uint64_t{row.pixelCount} * 2 * acquire::kLowNoiseRowCount, 0);
  const uint64_t bitmapBytes = BitmapBytes(row);
  s.bitmap.assign(bitmapBytes + 128, 0);
  // A bitmap larger than the memory (over 7,489 pixels) takes what there is.
  // A dump that failed leaves the bitmap blank and the switch failed.
  if (ReadDefectBitmap(lib, ch, s.bitmap.data(), static_cast<int32_t>(std::min<uint64_t>(bitmapBytes, kMemorySize))) ==
      status::kFailed)
    return status::kFailed;
  s.bitmapLoaded = 1;

  eeprom::ParameterFile file(lib, ch);
  if (file.Load() <= 0) return status::kFailed;
  row.lowNoiseRatio = file.Float("lnmode_ratio", "COMMON");
  row.lowNoiseFirstRow = file.Int("lnrow1", "COMMON");
  row.lowNoiseLastRow = file.Int("lnrow2", "COMMON");
  row.lowNoiseRowOffset = file.Int("lnoffset", "COMMON");
  return 1;
}

int32_t CopyDefectBitmap(const ChannelRow& row, const acquire::LowNoiseChannel& state, uint8_t* out) {
  const uint64_t n = std::min<uint64_t>(BitmapBytes(row), state.bitmap.size());
  if (n > 0) std::memcpy(out, state.bitmap.data(), n);
  return 1;
}

void ConvertLowNoiseFrame(Library& lib, int32_t ch, std::span<uint16_t> out) {
  const ChannelRow& row = lib.channels[static_cast<size_t>(ch)];
  const acquire::LowNoiseChannel& s = State(lib, ch);
  const acquire::LowNoiseBand band{row.lowNoiseFirstRow, row.lowNoiseLastRow, row.lowNoiseRowOffset};
  acquire::ConvertLowNoise(s.block, s.bitmap, band, out);
}

int32_t ReadDefectBitmap(Library& lib, int32_t ch, uint8_t* out, int32_t count) {
  if (!InsideMemory(kBitmapImageOffset, count)) return kOutsideMemory;
  if (!DumpMemory(lib, ch)) return status::kFailed;
  std::memcpy(out, &lib.eepromImage[kBitmapImageOffset], static_cast<size_t>(count));
  State(lib, ch).bitmapLoaded = 1;
  return 1;
}

int32_t ReadRatioBytes(Library& lib, int32_t ch, uint8_t* out, int32_t count) {
  if (!InsideMemory(kRatioImageOffset, count)) return kOutsideMemory;
  if (!DumpMemory(lib, ch)) return status::kFailed;
  std::memcpy(out, &lib.eepromImage[kRatioImageOffset], static_cast<size_t>(count));
  return 1;
}

int32_t ReadRatios(Library& lib, int32_t ch, double* out, int32_t count) {
  if (count < 1 || !InsideMemory(kRatioImageOffset, int64_t{count} * 8)) return kOutsideMemory;
  if (!DumpMemory(lib, ch)) return status::kFailed;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* p = &lib.eepromImage[kRatioImageOffset + 8 * static_cast<size_t>(i)];
    const uint64_t bits = GetLe32(p) | (uint64_t{GetLe32(p + 4)} << 32);
    out[i] = std::bit_cast<double>(bits);
  }
  return 1;
}

int32_t WriteDefectBitmap(Library& lib, int32_t ch, int32_t offset, const uint8_t* data, int32_t count) {
  if (!InsideMemory(offset, count)) return kOutsideMemory;
  if (!DumpMemory(lib, ch)) return status::kFailed;
  std::memcpy(&lib.eepromImage[static_cast<size_t>(offset)], data, static_cast<size_t>(count));
  // However far the write-back got, the instrument's bitmap is no longer the
  // one the channel holds.
  State(lib, ch).bitmapLoaded = 0;
  return SendImage(lib, ch, kBitmapPacketWaitMs) ? 1 : status::kFailed;
}

int32_t WriteRatioBytes(Library& lib, int32_t ch, const uint8_t* data, int32_t count) {
  if (!InsideMemory(kRatioImageOffset, count)) return kOutsideMemory;
  if (!DumpMemory(lib, ch)) return status::kFailed;
  std::memcpy(&lib.eepromImage[kRatioImageOffset], data, static_cast<size_t>(count));
  return SendImage(lib, ch, kRatioBytePacketWaitMs) ? 1 : status::kFailed;
}

int32_t WriteRatios(Library& lib, int32_t ch, const double* data, int32_t count) {
  if (count < 1 || !InsideMemory(kRatioImageOffset, int64_t{count} * 8)) return kOutsideMemory;
  if (!DumpMemory(lib, ch)) return status::kFailed;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* p = &lib.eepromImage[kRatioImageOffset + 8 * static_cast<size_t>(i)];
    const auto bits = std::bit_cast<uint64_t>(data[i]);
    PutLe32(p, static_cast<uint32_t>(bits));
    PutLe32(p + 4, static_cast<uint32_t>(bits >> 32));
  }
  return SendImage(lib, ch, kRatioPacketWaitMs) ? 1 : status::kFailed;
}

}  // namespace zyrak
