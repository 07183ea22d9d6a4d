// Conversions between the cooler's sensor readings and degrees Celsius.
// Pure functions: the cooler commands and the tests share them.
#pragma once

#include <cstdint>

namespace zyrak::control {

// Curve A: resistance in ohms; `offset` is the kelvin offset the caller's
// command uses (273.15 or 273.0).
double CurveA(double ohms, double offset);
// Curve B: resistance ratio R / R25 (1 at 25 degrees).
double CurveB(double ratio);
// Curve C: resistance in ohms.
double CurveC(double ohms);
// Linear sensor: 10 mV per degree, 500 mV at 0 degrees.
double LinearSensor(double volts);

// The divider the thermistors sit in: 1.5 V over a 5 kOhm reference.
inline double DividerRatio(double volts) { return volts / (1.5 - volts); }
inline double DividerOhms(double volts) { return 5000.0 * volts / (1.5 - volts); }

// The analog-output count that drives an analog cooler to `celsius`.
int32_t CoolerSetpointCount(int32_t celsius);

}  // namespace zyrak::control
