#include "sim/SimMemory.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "sim/SimFirmware.h"

namespace zyrak::sim {

namespace {

// The model section of detector code 17, where the time base and unit live.
constexpr const char* kModelSection = "MODEL_17";

constexpr uint8_t kLineEnd = 0x08;
constexpr uint8_t kTextEnd = 0x07;

std::string Number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);  // the factory keeps full precision
  return buf;
}

void Initialise(MemoryState& m, const InstrumentConfig& config) {
  std::string text;
  if (config.eepromText) {
    text = *config.eepromText;
  } else if (config.eepromFile.empty()) {
    text = DefaultParameterText(config);
  } else {
    // Set in code rather than by a bench file: read no more than the
    // instrument's memory holds, whatever the file is.
    std::string why;
    if (!ReadFileBounded(config.eepromFile, kEepromFileLimit, text, why)) text.clear();
  }
  m.text = TextToStream(text);
  m.raw.assign(65536, 0xFF);
  m.second.assign(65600, 0xFF);
  m.registers.fill(0);
  const uint8_t header[8] = {0xC0,
                             static_cast<uint8_t>(config.vendorId),
                             static_cast<uint8_t>(config.vendorId >> 8),
                             static_cast<uint8_t>(config.productId),
                             static_cast<uint8_t>(config.productId >> 8),
                             0x02,
                             0x20,
                             0x08};
  std::copy(std::begin(header), std::end(header), m.registers.begin());
  m.registers[11] = 0xFF;  // offset time not programmed
  for (size_t r = 24; r < 28; ++r) m.registers[r] = 0xFF;  // no C-code in the registers
  m.identity.fill(0);      // no codes in the identity block: readers fall back to the text
  m.initialised = true;
}

}  // namespace

MemoryState& Memory(SimFirmware& fw) {
  MemoryState& m = fw.state.memory;
  if (!m.initialised) Initialise(m, fw.Config());
  return m;
}

bool SpeaksDialect2(const InstrumentConfig& config) {
  const uint16_t p = config.productId;
  return (p >= 0x2EC0 && p <= 0x2ECF) || p == 0x2EA0 || p == 0x2EA8;
}

std::string DefaultParameterText(const InstrumentConfig& config) {
  const auto& c = config.wavelengthCoefs;
  std::ostringstream t;
  t << "; " << config.name << ", serial " << config.serial << "\n"
    << "[COMMON]\n"
    << "xaxis_data_reverse=0\n"
    << "lnmode=0\n"
    << "lnrow1=0\n"
    << "lnrow2=63\n"
    << "lnmode_ratio=1.000000\n"
    << "lnoffset=0\n";
  for (size_t i = 0; i < 4; ++i) t << "coefs_a" << i << "=" << Number(c[i]) << "\n";
  for (size_t i = 0; i < 4; ++i) t << "coefs_b" << i << "=0.000000\n";
  t << "c_code=ZKSIM1\n"
    << "[SPECTROMETER]\n"
    << "spectrometer_type=" << kSimDetectorCode << "\n"
    << "model=" << config.model << "\n"
    << "pixel_num=" << config.pixels << "\n"
    << "[BAD PIXEL]\n"
    << "bad_pixel_num=0\n"
    << "[EEPROM]\n"
    << "Hardware Code=HW" << config.serial << "\n"
    << "[" << kModelSection << "]\n"
    << "inttime_base=200\n"
    << "inttime_unit=1\n";
  return t.str();
}

std::vector<uint8_t> TextToStream(const std::string& text) {
  std::vector<uint8_t> s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    s.insert(s.end(), line.begin(), line.end());
    s.push_back(kLineEnd);
  }
  if (s.empty()) s.push_back(kLineEnd);  // an empty text is 0x08 0x07 on the wire
  s.push_back(kTextEnd);
  return s;
}

std::string StreamToText(const std::vector<uint8_t>& stream) {
  std::string text;
  for (uint8_t b : stream) {
    if (b == kTextEnd) break;
    text += b == kLineEnd ? '\n' : static_cast<char>(b);
  }
  return text;
}

}  // namespace zyrak::sim
