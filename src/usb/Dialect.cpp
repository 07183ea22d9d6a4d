/*
 * Holds one fixed record for each of the USB types 0, 2 and 3, each naming every Dialect field;
 * DialectFor finds one by usbType. Types 0 and 3 differ only in abortAfterFailedRead, codeStore
 * and pixelRules. Type 2 differs from both on nearly every other field.
 */
#include "usb/Dialect.h"

#include <array>

namespace zyrak {

namespace {

// The lookup is a linear scan, so each usbType should appear once. The first entry doubles as the
// fallback.
constexpr std::array<Dialect, 3> kDialects = {{
    {.usbType = 0,
     .bigEndianIntegers = true,
     .textWhenBridged = false,
     .startPacketCarriesFrames = true,
     .abortAfterFailedRead = false,
     .stopByControlRequest = false,
     .dspAveragedRead = true,
     .lowNoiseCalibMode = true,
     .timingsCommand = false,
     .eepromErase = true,
     .eepromText = EepromText::kDialect3,
     .codeStore = CodeStore::kNone,
     .laserBoard = false,
     .shutterLines = false,
     .lineQueriesInChannelPacket = false,
     .analogOutput = true,
     .analogConverter = AnalogConverter::k10Bit2V28,
     .pulseTotalInBoardClock = false,
     .pixelRules = PixelRules::kNone},
    {.usbType = 2,
     .bigEndianIntegers = false,
     .textWhenBridged = true,
     .startPacketCarriesFrames = false,
     .abortAfterFailedRead = false,
     .stopByControlRequest = true,
     .dspAveragedRead = false,
     .lowNoiseCalibMode = false,
     .timingsCommand = true,
     .eepromErase = false,
     .eepromText = EepromText::kDialect2,
     .codeStore = CodeStore::kRegisters,
     .laserBoard = true,
     .shutterLines = true,
     .lineQueriesInChannelPacket = true,
     .analogOutput = false,
     .analogConverter = AnalogConverter::k12Bit2V5,
     .pulseTotalInBoardClock = true,
     .pixelRules = PixelRules::kModeTable},
    {.usbType = 3,
     .bigEndianIntegers = true,
     .textWhenBridged = false,
     .startPacketCarriesFrames = true,
     .abortAfterFailedRead = true,
     .stopByControlRequest = false,
     .dspAveragedRead = true,
     .lowNoiseCalibMode = true,
     .timingsCommand = false,
     .eepromErase = true,
     .eepromText = EepromText::kDialect3,
     .codeStore = CodeStore::kIdentityBlock,
     .laserBoard = false,
     .shutterLines = false,
     .lineQueriesInChannelPacket = false,
     .analogOutput = true,
     .analogConverter = AnalogConverter::k10Bit2V28,
     .pulseTotalInBoardClock = false,
     .pixelRules = PixelRules::kDirect},
}};

}  // namespace

const Dialect& DialectFor(int32_t usbType) {
  for (const Dialect& d : kDialects)
    if (d.usbType == usbType) return d;
  // Any other type, e.g. 1 or -1, gets the type 0 record rather than an error.
  return kDialects[0];
}

}  // namespace zyrak
