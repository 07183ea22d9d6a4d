// Every command byte the library sends, in one place. Host code and the
// simulated firmware both name opcodes from here; no call site writes a bare
// number. Some opcodes carry two unrelated commands (20, 30, 31, 61): the
// packet they travel in and the instrument tell them apart, so both names exist.
#pragma once

#include <cstdint>

namespace zyrak::op {

inline constexpr uint8_t kConfigure = 0;             // pixel count, timing and input mode
inline constexpr uint8_t kSetIntegrationTime = 1;    // BE, or LE on UsbType 2
inline constexpr uint8_t kStartAcquisition = 2;      // StartPacket, straight to bulk-out
inline constexpr uint8_t kSetTimings = 6;
inline constexpr uint8_t kGetParameters = 7;
inline constexpr uint8_t kEepromPageWrite = 8;
inline constexpr uint8_t kEepromPageRead = 10;
inline constexpr uint8_t kReadIdentity = 12;         // the 64-byte identity block
inline constexpr uint8_t kWriteIdentity = 13;
inline constexpr uint8_t kWriteRegisters = 15;
inline constexpr uint8_t kReadRegisters = 16;
inline constexpr uint8_t kAsciiCommand = 18;         // text command, no answer
inline constexpr uint8_t kAsciiQuery = 19;           // text query, decimal answer
inline constexpr uint8_t kLaserCommand = 20;         // channel packet
inline constexpr uint8_t kSendDataAgain = 20;        // shared packet
inline constexpr uint8_t kSetPulseDelay = 21;
inline constexpr uint8_t kGatedMode = 22;
inline constexpr uint8_t kShutterAccess2D = 23;
inline constexpr uint8_t kShutterInverse = 24;
inline constexpr uint8_t kOutputBitsOn = 25;
inline constexpr uint8_t kOutputBitsOff = 26;
inline constexpr uint8_t kLedDelay = 27;
inline constexpr uint8_t kGetResetFlag = 30;         // shared packet
inline constexpr uint8_t kReadTemperature = 30;      // channel packet
inline constexpr uint8_t kSetResetFlag = 31;         // shared packet
inline constexpr uint8_t kSetTimeBase = 31;          // channel packet
inline constexpr uint8_t kGetIntegrationTime = 32;
inline constexpr uint8_t kSetTimeUnit = 33;
inline constexpr uint8_t kGetTimeUnit = 34;
inline constexpr uint8_t kSetEosPulse = 35;
inline constexpr uint8_t kLaserStatus = 40;          // LED-laser and key-switch values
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
inline constexpr uint8_t kLowNoiseCalibMode = 61;    // shared packet
inline constexpr uint8_t kAbortRead = 61;            // channel packet, after a failed read
inline constexpr uint8_t kSoftReset = 70;
inline constexpr uint8_t kSoftClear = 71;
inline constexpr uint8_t kWarmUpDone = 72;
inline constexpr uint8_t kStopReadData = 88;
inline constexpr uint8_t kSetChannelNo = 91;
inline constexpr uint8_t kGetChannelNo = 92;
inline constexpr uint8_t kSetTimeBase0 = 101;
inline constexpr uint8_t kSetQX340Para = 102;
inline constexpr uint8_t kSetLamp = 110;
inline constexpr uint8_t kExternalLines = 130;
inline constexpr uint8_t kRegisterControl = 211;     // laser-controller packet
inline constexpr uint8_t kRegisterControl2 = 214;

}  // namespace zyrak::op

namespace zyrak::vendor {

// Control requests on endpoint 0.
inline constexpr uint8_t kPacketRequest = 0x46;  // a command packet as the data stage
inline constexpr uint8_t kStopRequest = 6;       // UsbType 2: stop, 10 bytes back
inline constexpr uint16_t kStopValue = 1;
inline constexpr int kStopAnswerLength = 10;

}  // namespace zyrak::vendor
