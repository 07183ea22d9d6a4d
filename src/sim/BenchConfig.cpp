/*
 * Turns a simulated bench's text description into a BenchConfig. ReadFileBounded loads at most a
 * size limit of a file, ParseBench walks the text line by line, and LoadBenchFile joins the two.
 * Parsing stops at the first bad line and reports it through the caller's error string as origin
 * plus line number; no partial bench is returned. Each instrument header appends a default
 * InstrumentConfig that the following keys overwrite, so a key always applies to the most recent
 * section.
 */
#include "sim/BenchConfig.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zyrak::sim {

// One default-constructed instrument, so every field keeps its InstrumentConfig default.
BenchConfig DefaultBench() {
  BenchConfig b;
  b.instruments.emplace_back();
  return b;
}

namespace {

// Strips spaces, tabs and carriage returns at both ends, so CRLF files parse like LF ones; an
// all-blank string gives empty.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Base 0 accepts decimal, 0x hex and leading-0 octal, so "010" is 8. Signs are refused first
// because strtoull would wrap "-1" into a huge value. Trailing text, overflow or a value above max
// also fail.
bool ParseNumber(const std::string& s, uint64_t max, uint64_t& out) {
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
  if (errno != 0 || end == s.c_str() || *end != '\0' || v > max) return false;
  out = v;
  return true;
}

// The whole string must be one finite number: "inf", "nan" and values that overflow (errno set)
// are refused.
bool ParseReal(const std::string& s, double& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end != s.c_str() && *end == '\0' && std::isfinite(out);
}

bool ParseFault(const std::string& s, Fault& out) {
  if (s == "none") out = Fault::None;
  else if (s == "unplugged") out = Fault::Unplugged;
  else if (s == "stall") out = Fault::Stall;
  else if (s == "silent") out = Fault::Silent;
  else return false;
  return true;
}

}  // namespace

std::optional<BenchConfig> ParseBench(const std::string& text, const std::string& origin, std::string& error) {
  BenchConfig bench;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Stays null until the first section header, so a key above any header is an error.
  InstrumentConfig* cur = nullptr;
  auto fail = [&](const std::string& what) {
    error = origin + " line " + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return fail("unterminated section header");
      const std::string name = Trim(line.substr(1, line.size() - 2));
      // Any header beginning with "instrument" counts, e.g. "[instrument 2]"; each starts a fresh
      // entry with all defaults.
      if (name.rfind("instrument", 0) != 0) return fail("unknown section [" + name + "]");
      bench.instruments.emplace_back();
      // Taken again after every append because emplace_back may move the earlier elements.
      cur = &bench.instruments.back();
      continue;
    }
    // Only the first '=' splits, so a value may itself contain '='.
    const auto eq = line.find('=');
    if (eq == std::string::npos) return fail("expected key = value");
    const std::string key = Trim(line.substr(0, eq));
    const std::string value = Trim(line.substr(eq + 1));
    if (cur == nullptr) return fail("'" + key + "' outside an [instrument] section");
    uint64_t n = 0;
    if (key == "vendor" || key == "product") {
      if (!ParseNumber(value, 0xFFFF, n)) return fail("bad " + key + " ID '" + value + "'");
      (key == "vendor" ? cur->vendorId : cur->productId) = static_cast<uint16_t>(n);
    } else if (key == "pixels") {
      if (!ParseNumber(value, 1u << 20, n) || n == 0) return fail("bad pixel count '" + value + "'");
      cur->pixels = static_cast<uint32_t>(n);
    } else if (key == "model") {
      if (!ParseNumber(value, 255, n)) return fail("bad model '" + value + "'");
      cur->model = static_cast<int32_t>(n);
    } else if (key == "usb") {
      if (value == "2") cur->bcdUsb = 0x0200;
      else if (value == "3") cur->bcdUsb = 0x0300;
      else return fail("usb must be 2 or 3");
    } else if (key == "name") {
      if (value.size() > 255) return fail("name longer than 255 characters");
      cur->name = value;
    } else if (key == "serial") {
      cur->serial = value;
    } else if (key == "light") {
      if (value == "none") cur->light = Light::None;
      else if (value == "tungsten") cur->light = Light::Tungsten;
      else if (value == "lamp") cur->light = Light::Lamp;
      else if (value == "led") cur->light = Light::Led;
      else if (value == "raman") cur->light = Light::Raman;
      else return fail("unknown light '" + value + "'");
    } else if (key == "coefs") {
      std::istringstream vs(value);
      std::array<double, 4> c{};
      size_t got = 0;
      std::string item;
      while (got < 4 && std::getline(vs, item, ',')) {
        if (!ParseReal(Trim(item), c[got])) return fail("bad coefficient '" + Trim(item) + "'");
        ++got;
      }
      // No items or a fifth item fail; fewer than four leave the rest zero, e.g. "340, 0.3" gives
      // {340, 0.3, 0, 0}.
      if (got == 0 || std::getline(vs, item, ',')) return fail("coefs takes one to four numbers");
      cur->wavelengthCoefs = c;
    } else if (key == "eeprom") {
      std::string text, why;
      // The parameter file is read here, within kEepromFileLimit, so a bad or oversized file fails
      // the bench at load time rather than at first use.
      if (!ReadFileBounded(value, kEepromFileLimit, text, why)) return fail("eeprom " + why);
      cur->eepromFile = value;
      cur->eepromText = std::move(text);
    } else if (key == "dark" || key == "noise") {
      double v = 0;
      if (!ParseReal(value, v) || v < 0 || v > 65535) return fail("bad " + key + " '" + value + "'");
      (key == "dark" ? cur->darkLevel : cur->readNoise) = v;
    } else if (key == "seed") {
      if (!ParseNumber(value, 0xFFFFFFFFu, n)) return fail("bad seed '" + value + "'");
      cur->seed = static_cast<uint32_t>(n);
    } else if (key == "fault") {
      if (!ParseFault(value, cur->fault)) return fail("unknown fault '" + value + "'");
    } else if (key == "fault_later") {
      if (!ParseFault(value, cur->faultLater) || cur->faultLater == Fault::None)
        return fail("fault_later must be unplugged, stall or silent");
    } else if (key == "fault_after_commands" || key == "fault_after_ms") {
      if (!ParseNumber(value, 0xFFFFFFFFu, n) || n == 0) return fail("bad " + key + " '" + value + "'");
      (key == "fault_after_ms" ? cur->faultAfterMs : cur->faultAfterCommands) = n;
    } else {
      return fail("unknown key '" + key + "'");
    }
  }
  // Text holding only comments and blank lines defines no instrument and is rejected.
  if (bench.instruments.empty()) {
    error = origin + ": no [instrument] section";
    return std::nullopt;
  }
  return bench;
}

bool ReadFileBounded(const std::string& path, size_t limit, std::string& text, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "'" + path + "' cannot be opened";
    return false;
  }
  // Reading limit + 1 bytes tells a file of exactly limit bytes from a longer one without asking
  // its size: with limit 65536, a 65537th byte makes got 65537 and the read fails.
  text.assign(limit + 1, '\0');
  f.read(text.data(), static_cast<std::streamsize>(limit + 1));
  const auto got = static_cast<size_t>(f.gcount());
  if (got > limit) {
    error = "'" + path + "' is larger than " + std::to_string(limit) + " bytes";
    text.clear();
    return false;
  }
  text.resize(got);
  return true;
}

std::optional<BenchConfig> LoadBenchFile(const std::string& path, std::string& error) {
  std::string text, why;
  if (!ReadFileBounded(path, kBenchFileLimit, text, why)) {
    // The size message from the reader is kept; an open failure is reported with a message of its
    // own.
    error = path + (why.find("larger") != std::string::npos ? ": bench file " + why : ": cannot open bench file");
    return std::nullopt;
  }
  return ParseBench(text, path, error);
}

}  // namespace zyrak::sim
