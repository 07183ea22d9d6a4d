// The thermo-electric cooler: sensor readings converted to degrees Celsius,
// the setpoint (as text on serial-bridged models, as an analog output count
// elsewhere) and the two temperature offsets stored in the parameter block.
#pragma once

#include <cstdint>

#include "control/PacketSteps.h"

namespace zyrak::control {

inline constexpr int32_t kLowestSetpoint = 220;
inline constexpr int32_t kHighestSetpoint = 300;
inline bool SetpointInRange(int32_t s) { return s >= kLowestSetpoint && s <= kHighestSetpoint; }

// Serial-bridged models: "?t<sensor>", five digits. 1; -1 for other models or
// when no answer came. `temperature` is written for sensors 11 and 81 only.
int32_t QueryTemperature(ChannelPort port, int32_t sensor, uint32_t& raw, double& temperature);
// Selector bits 7..4 = conversion mode, 3..0 = sensor.
int32_t ReadTemperature(ChannelPort port, int32_t selector, uint32_t& raw, double& temperature);
// Operation 0 reads, 1 writes the offset(s), in degrees; others do nothing.
// The caller's values are nudged by 0.00001 first so that the tenths survive
// the truncation (the caller sees the nudged value only after a success). -2
// for an offset outside the stored byte (-12.8 .. 12.7); -1 when the read's
// answer or the write's packet did not come through (values untouched).
int32_t AccessDeltaTemp(CommandPort c, int32_t operation, double& offset);
int32_t AccessDeltaTemp2(CommandPort c, int32_t operation, double& first, double& second);
// The "sct" text and the instrument's acknowledgement; the range is tested by
// the caller. LastStatus; -1 when the text did not go out or the
// acknowledgement did not come.
int32_t SetTemperatureText(CommandPort c, int32_t setpoint);
// Analog cooler drive (UsbType 0/3), text (UsbType 2 bridged), else -55.
int32_t SetTemperatureUsb(CommandPort c, int32_t line, int32_t setpoint);

}  // namespace zyrak::control
