// Integration time, timings and spectrum reads of the simulated detector.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sim/SimByteOrder.h"
#include "sim/SimDetector.h"
#include "sim/SimFirmware.h"
#include "sim/SimOpcodes.h"

namespace zyrak::sim {

namespace {

DetectorState& Det(SimFirmware& fw) { return fw.state.detector; }
int UsbType(const SimFirmware& fw) { return UsbTypeOf(fw.Config().productId); }

void SetIntegrationTime(SimFirmware& fw, const Packet& c) {
  // UsbType 2 firmware takes the time low byte first, the others high byte first.
  Det(fw).integrationTime = static_cast<int32_t>(UsbType(fw) == 2 ? GetLe32(&c[1]) : GetBe32(&c[1]));
}

void StartAcquisition(SimFirmware& fw, const Packet& c) {
  uint32_t frames = 1;
  if (UsbType(fw) != 2 && c[2] != 0) frames = GetBe16(&c[3]);
  StartExposure(fw, c[1] != 0, frames);
}

void SetTimings(SimFirmware& fw, const Packet& c) {
  Det(fw).timingsFirst = GetLe16(&c[1]);
  if (c[3] >= 1) Det(fw).timingsCount = c[3];
}

// Opcode 31 in a channel packet: the time base. (The same opcode in the shared
// packet sets the reset flag; the firmware cannot tell the packets apart and
// keeps the bytes as a time base.)
// Models with a reset flag take opcode 31 as the flag instead (FirmwareLines.cpp).
void SetTimeBase(SimFirmware& fw, const Packet& c) {
  if (fw.state.lines.resetFlagModel)
    fw.state.lines.resetFlag = c[1];
  else
    Det(fw).timeBase = GetLe16(&c[1]);
}
void SetTimeBase0(SimFirmware& fw, const Packet& c) { Det(fw).timeBase0 = GetLe16(&c[1]); }
void SetTimeUnit(SimFirmware& fw, const Packet& c) { Det(fw).timeUnit = GetLe16(&c[1]); }

void GetIntegrationTime(SimFirmware& fw, const Packet& c) {
  ApplyTextSettings(fw);
  Packet a{};
  const int32_t t = Det(fw).integrationTime;
  if (c[2] == '?' && c[3] == 'I') {
    // The text form: the decimal value from byte 1, byte 0 below 255 for success.
    a[0] = op::kGetIntegrationTime;
    char text[16];
    const int len = std::snprintf(text, sizeof text, "%d", t);
    std::memcpy(&a[1], text, static_cast<size_t>(std::min(len, 5)));
  } else {
    PutBe16(&a[0], static_cast<uint32_t>(t) & 0xFFFF);
  }
  fw.QueueAnswer(a);
}

void GetTimeUnit(SimFirmware& fw, const Packet&) {
  Packet a{};
  PutLe16(&a[0], Det(fw).timeUnit);
  fw.QueueAnswer(a);
}

void SetQX340Para(SimFirmware& fw, const Packet& c) {
  Det(fw).qx340First = c[1];
  Det(fw).qx340Second = GetLe16(&c[2]);
  Det(fw).qx340Third = GetLe16(&c[4]);
}

// Opcode 61: after a failed read (channel packet) the detector drops the
// exposure in progress; in the shared packet byte 1 is the low-noise
// calibration mode. Both forms end the exposure.
void AbortRead(SimFirmware& fw, const Packet& c) {
  DetectorState& d = Det(fw);
  ++d.aborts;
  ++d.exposureSeq;
  d.armed = false;
  d.exposurePending = false;
  d.lowNoiseCalib = c[1];
}

}  // namespace

void RegisterAcquireOpcodes(HandlerTable& t) {
  t.Set(op::kSetIntegrationTime, SetIntegrationTime);
  t.Set(op::kStartAcquisition, StartAcquisition);
  t.Set(op::kSetTimings, SetTimings);
  t.Set(op::kTimeBaseOrResetFlag, SetTimeBase);
  t.Set(op::kGetIntegrationTime, GetIntegrationTime);
  t.Set(op::kSetTimeUnit, SetTimeUnit);
  t.Set(op::kGetTimeUnit, GetTimeUnit);
  t.Set(op::kAbortOrLowNoiseMode, AbortRead);
  t.Set(op::kSetTimeBase0, SetTimeBase0);
  t.Set(op::kSetQX340Para, SetQX340Para);
}

}  // namespace zyrak::sim
