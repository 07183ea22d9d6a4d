/*
 * Gathers one channel's details into an InstrumentInfo from several library calls: name, IDs and
 * USB type, a serial cut from the device instance ID, pixel count and model from the parameter
 * text, and wavelength coefficients. Each source may fail on its own, leaving its fields at
 * InstrumentInfo's defaults. InputModeFor then derives an input mode from the USB type and model.
 */
#include "InstrumentInfo.h"

#include <cstdio>
#include <fstream>

#include "TempFile.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Rejects trailing characters ("12px") and values outside int32, and catches what std::stol throws
// for "" or overflow.
bool WholeNumber(const std::string& text, int32_t& value) {
  try {
    size_t used = 0;
    const long v = std::stol(text, &used, 10);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
  } catch (...) {
    return false;
  }
}

// "USB\VID_7A2E&PID_2ED0\SIM0001" -> "SIM0001" when the IDs are the device's.
std::string SerialFromInstanceId(const std::string& id, int32_t vendor, int32_t product) {
  char ids[32];
  // The marker is "VID_", four uppercase hex digits, "&PID_", four more and a backslash, built
  // from the low 16 bits of each ID; everything after it is the serial.
  std::snprintf(ids, sizeof ids, "VID_%04X&PID_%04X\\", static_cast<unsigned>(vendor & 0xFFFF),
                static_cast<unsigned>(product & 0xFFFF));
  const auto at = id.find(ids);
  if (at == std::string::npos) return "";
  return id.substr(at + std::string(ids).size());
}

}  // namespace

bool ReadParameterText(int32_t channel, std::map<std::string, std::map<std::string, std::string>>& text) {
  TempFile temp;
  // The library writes the parameter text to a temporary file; an empty temp path or a
  // non-positive result means there is no text.
  if (temp.Path().empty() || zyrakReadEEPROMUSB(temp.Path().c_str(), channel) <= 0) return false;
  std::ifstream in(temp.Path());
  std::string line, section;
  bool any = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    // INI-style: "[NAME]" starts a section, and key=value pairs are stored trimmed under it (under
    // "" before any section), with later duplicates overwriting earlier ones. The result is true
    // only when at least one pair was stored.
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    text[section][Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    any = true;
  }
  return any;
}

InstrumentInfo DescribeInstrument(int32_t channel) {
  InstrumentInfo info;
  info.channel = channel;
  char name[33] = {};
  if (GetDeviceName(channel, name) == 1) info.name = name;
  info.vendor = GetVenderID(channel);
  info.product = GetProductID(channel);
  GetUSBType(&info.usbType, channel);

  // The instance IDs are listed in the order discovery found the instruments.
  uint32_t count = 0;
  // The ID list is refreshed before entry `channel` is read from it.
  zyrakUpdateDeviceID(&count);
  char id[300] = {};
  if (zyrakGetDeviceID(id, channel) == 1) info.serial = SerialFromInstanceId(id, info.vendor, info.product);

  std::map<std::string, std::map<std::string, std::string>> text;
  info.haveText = ReadParameterText(channel, text);
  if (info.haveText) {
    const auto& spectrometer = text["SPECTROMETER"];
    if (const auto it = spectrometer.find("pixel_num"); it != spectrometer.end()) {
      int32_t v = 0;
      // Only a positive pixel_num and a non-negative model replace the defaults; values that do
      // not parse are ignored.
      if (WholeNumber(it->second, v) && v > 0) info.pixels = v;
    }
    if (const auto it = spectrometer.find("model"); it != spectrometer.end()) {
      int32_t v = 0;
      if (WholeNumber(it->second, v) && v >= 0) info.model = v;
    }
  }
  int32_t status = 0;
  // The coefficients are written from coefs[1] on, and calibrated means either of the first two
  // written is non-zero.
  if (zyrakGetCoeff(&status, info.coefs + 1, channel) >= 0)
    info.calibrated = info.coefs[1] != 0 || info.coefs[2] != 0;
  return info;
}

int32_t InputModeFor(const InstrumentInfo& info) {
  // Example: usbType 3 with model 2 gives 2, and with model 0 or 5 gives 1; other types give the
  // model, or 0 when it is negative.
  if (info.usbType == 3) return info.model == 1 || info.model == 2 ? info.model : 1;
  return info.model >= 0 ? info.model : 0;
}

std::string DialectName(int32_t usbType) { return "UsbType " + std::to_string(usbType); }

}  // namespace zyrak::cli
