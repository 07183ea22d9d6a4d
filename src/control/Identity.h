// The instrument's own identity: its channel (device) number, the vendor and
// product IDs it enumerates with, its parameter and flag registers. Every
// change of the number or the IDs (but the old-header write) is confirmed by
// the user first; on Cancel nothing is sent and the command still reports its
// usual success value. All on the shared packet. A command whose packet did
// not go out, or a query whose answer did not come, is -1 with the caller's
// outputs untouched.
//
// Commands on one channel's registers take its CommandPort; those that ask
// the user (the Ui), walk every channel, ask discovery or set the disable
// flag take the Library.
#pragma once

#include <cstdint>

#include "control/PacketSteps.h"

namespace zyrak {
class Library;
}

namespace zyrak::control {

inline constexpr int32_t kHighestChannelNo = 32;
inline constexpr uint8_t kDefaultChannelNo = 255;
inline constexpr int32_t kRefusedProductId = 0x2EC8;
inline constexpr uint8_t kUnmappedIndex = 199;
inline constexpr uint8_t kIndexAfterRenumbering = 157;

// Opcode 12 on UsbType 3, else opcode 92; the number is answer byte 15.
// The number; -1 when no answer came.
int32_t GetChannelNo(CommandPort c, int32_t& number);
// `number` is at most 32 (the export checks). Returns `number`; -1 (nothing
// asked, nothing sent) when the current number cannot be read.
int32_t SetChannelNo(Library& lib, int32_t ch, uint32_t number);
int32_t SetChannelNoDefault(Library& lib, int32_t ch);
// numbers[i] for every channel i with an instrument, when 0..32. LastStatus;
// -1 when any of them did not go out (the others are still sent).
int32_t SaveChannelNumbers(Library& lib, const int8_t* numbers);
// Channel i becomes the i-th instrument of the driver's list. 1.
int32_t SetupChannels(Library& lib, uint8_t* map);

// Registers 0..4 read: false when the request could not be sent or no answer
// came (the IDs are then not touched).
bool ReadIdRegisters(CommandPort c, int32_t& vendorId, int32_t& productId);
// Marker 0xC0 (the current boot header) or 0xA0 (the old one, configuration
// byte 0) with the IDs, into the shared packet, ready to send.
void BuildIdHeader(Packet& shared, uint8_t marker, int32_t vendorId, int32_t productId);
// Vendor must be ours, product not the refused one (checked by the caller).
int32_t SetDeviceVidPid(Library& lib, int32_t ch, int32_t productId);
// The EEPROM writer's own confirmed writes, on a cleared shared packet so
// that no bytes of the previous answer travel with them. LastStatus; -1 when
// a packet they sent did not go out.
int32_t WriteVidPid(Library& lib, int32_t ch, int32_t vendorId, int32_t productId);
int32_t WriteDeviceNo(Library& lib, int32_t ch, uint8_t number);
int32_t WriteOldVidPid(CommandPort c, int32_t vendorId, int32_t productId);

// The 20 bytes of opcode 7's answer. 1; -1 when no answer came.
int32_t GetParameters(CommandPort c, uint8_t* buffer);
// table[i] = vendor * 65536 + product for every channel, 0 for rows without
// an instrument. -1 (table untouched) when an instrument did not answer.
int32_t GetInfoUnit(Library& lib, uint32_t* table);
struct DeviceInfo {
  int32_t* number;
  int32_t* vendorId;
  int32_t* productId;
  int32_t* enumVendorId;
  int32_t* enumProductId;
};
// 1; -1 (outputs untouched) when the IDs or the number did not come.
int32_t GetInfoDevice(Library& lib, int32_t ch, const DeviceInfo& out);

// The flag (answer byte 0); -1 when no answer came.
int32_t GetResetFlag(CommandPort c, int32_t& flag);
int32_t SetResetFlag(CommandPort c, int32_t flag);
int32_t SendDataAgain(Library& lib, int32_t ch);
// Opcode 92, byte 15 preset to 255 (`presetNo`) or not. LastStatus; -1 when
// no answer came.
int32_t ReadDeviceNo(CommandPort c, bool presetNo, int32_t& number);

}  // namespace zyrak::control
