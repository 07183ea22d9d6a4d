#include "control/Thermistor.h"

#include <cmath>

namespace zyrak::control {

double CurveA(double ohms, double offset) {
  const double l = std::log(ohms);
  return 1.0 / (0.0012891 + 0.00023561 * l + 9.4272e-8 * l * l * l) - offset;
}

double CurveB(double ratio) {
  const double l = std::log(ratio);
  return 1.0 / (0.0033540154 + 0.00025627725 * l + 2.082921e-6 * l * l + 7.3003206e-8 * l * l * l) - 273.15;
}

double CurveC(double ohms) { return 3760.2618927365 / (std::log(ohms) + 3.40163981496526) - 273.0; }

double LinearSensor(double volts) { return (volts * 1000.0 - 500.0) / 10.0; }

int32_t CoolerSetpointCount(int32_t celsius) {
  // The thermistor's resistance relative to 10 kOhm at T, one fit below and
  // one above freezing.
  const double t = celsius + 273.15;
  const bool below = celsius < 0;
  const double a = below ? -1.6165371e1 : -1.5702076e1;
  const double b = below ? 5.9362293e3 : 5.7388897e3;
  const double c = below ? -4.0817384e5 : -4.0470744e5;
  const double d = below ? 2.2340382e7 : 2.6675244e7;
  const double r = std::exp(a + b / t + c / (t * t) + d / (t * t * t));
  // 1.5 R / (10k + R), written so that a setpoint far outside the fit (r
  // overflowing to infinity or to 0) still lands on the divider's ends
  // instead of an undefined conversion.
  const double volts = 1.5 / (1.0 + 1.0 / r);
  if (std::isnan(volts)) return 0;
  return static_cast<int32_t>(volts / 2.28 * 4096.0);
}

}  // namespace zyrak::control
