// The commands the simulated firmware understands: byte 0 of each 64-byte
// packet it receives, and the two vendor control requests. Written down from
// the instrument's side, on purpose apart from the host's own list, so that a
// wrong number on either side fails a test instead of agreeing with itself.
// Four opcodes carry two unrelated commands; the firmware cannot see which
// packet a command travelled in and answers as its model does.
#pragma once

#include <cstdint>

namespace zyrak::sim::op {

inline constexpr uint8_t kConfigure = 0;           // pixel count, timing mode, input mode
inline constexpr uint8_t kSetIntegrationTime = 1;  // BE, LE on UsbType 2
inline constexpr uint8_t kStartAcquisition = 2;    // trigger flag, frame count
inline constexpr uint8_t kSetTimings = 6;
inline constexpr uint8_t kGetParameters = 7;
inline constexpr uint8_t kEepromPageWrite = 8;     // parameter text in
inline constexpr uint8_t kEepromPageRead = 10;     // parameter text out
inline constexpr uint8_t kReadIdentity = 12;       // the 64-byte identity block
inline constexpr uint8_t kWriteIdentity = 13;
inline constexpr uint8_t kWriteRegisters = 15;
inline constexpr uint8_t kReadRegisters = 16;
inline constexpr uint8_t kAsciiCommand = 18;       // wrapped text, no answer
inline constexpr uint8_t kAsciiQuery = 19;         // wrapped text, decimal answer
inline constexpr uint8_t kLaserCommand = 20;       // also "send data again"
inline constexpr uint8_t kSetPulseDelay = 21;
inline constexpr uint8_t kGatedMode = 22;
inline constexpr uint8_t kShutterAccess2D = 23;
inline constexpr uint8_t kShutterInverse = 24;
inline constexpr uint8_t kOutputBitsOn = 25;
inline constexpr uint8_t kOutputBitsOff = 26;
inline constexpr uint8_t kLedDelay = 27;
inline constexpr uint8_t kSensorOrResetFlag = 30;  // cooler sensor, or the reset flag
inline constexpr uint8_t kTimeBaseOrResetFlag = 31;  // time base, or sets the reset flag
inline constexpr uint8_t kGetIntegrationTime = 32;
inline constexpr uint8_t kSetTimeUnit = 33;
inline constexpr uint8_t kGetTimeUnit = 34;
inline constexpr uint8_t kSetEosPulse = 35;
inline constexpr uint8_t kLaserStatus = 40;
inline constexpr uint8_t kSetTtlOut = 41;
inline constexpr uint8_t kGetTtlIn = 42;
inline constexpr uint8_t kGetAnalogIn = 43;
inline constexpr uint8_t kSetAnalogOut = 44;
inline constexpr uint8_t kEepromBlockWrite = 50;
inline constexpr uint8_t kEepromBlockRead = 51;
inline constexpr uint8_t kSecondMemoryWrite = 52;
inline constexpr uint8_t kRead64K = 53;
inline constexpr uint8_t kDspReadSetup = 54;
inline constexpr uint8_t kDspReadStart = 55;
inline constexpr uint8_t kEepromErase = 58;
inline constexpr uint8_t kStopIntegration = 59;
inline constexpr uint8_t kSetDigitalPotential = 60;
inline constexpr uint8_t kAbortOrLowNoiseMode = 61;  // drop the exposure; byte 1 the low-noise mode
inline constexpr uint8_t kSoftReset = 70;
inline constexpr uint8_t kSoftClear = 71;
inline constexpr uint8_t kWarmUpDone = 72;
inline constexpr uint8_t kStopReadData = 88;
inline constexpr uint8_t kSetDeviceNo = 91;
inline constexpr uint8_t kGetDeviceNo = 92;
inline constexpr uint8_t kSetTimeBase0 = 101;
inline constexpr uint8_t kSetQX340Para = 102;
inline constexpr uint8_t kSetLamp = 110;
inline constexpr uint8_t kExternalLines = 130;
inline constexpr uint8_t kLaserBoard1 = 211;       // register read/write on the first laser board
inline constexpr uint8_t kLaserBoard2 = 214;       // ... and on the second

}  // namespace zyrak::sim::op

namespace zyrak::sim::vendor {

// Vendor control requests on endpoint 0.
inline constexpr uint8_t kPacketRequest = 0x46;  // host to device: a command packet as the data stage
inline constexpr uint8_t kStopRequest = 6;       // device to host, wValue 1: stop integrating
inline constexpr uint16_t kStopValue = 1;

}  // namespace zyrak::sim::vendor
