// zyrak eeprom: the instrument's parameter text, its wavelength coefficients,
// a copy of its raw memory, and writing a parameter text back.
//
//   zyrak eeprom text [--channel N] [--out FILE]
//   zyrak eeprom coeff [--channel N]
//   zyrak eeprom dump FILE.bin [--channel N]
//   zyrak eeprom write-text FILE [--channel N] [--yes]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Commands.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

constexpr const char* kUsage =
    "usage: zyrak eeprom text [--channel N] [--out FILE]\n"
    "       zyrak eeprom coeff [--channel N]\n"
    "       zyrak eeprom dump FILE.bin [--channel N]\n"
    "       zyrak eeprom write-text FILE [--channel N] [--yes]\n";

struct Options {
  int32_t channel = 0;
  std::string out;
  std::vector<std::string> positional;
  bool yes = false;
};

bool Parse(const Args& args, Options& o) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--channel" && i + 1 < args.size()) {
      char* end = nullptr;
      o.channel = static_cast<int32_t>(std::strtol(args[++i].c_str(), &end, 10));
      if (*end != '\0') return false;
    } else if (a == "--out" && i + 1 < args.size()) {
      o.out = args[++i];
    } else if (a == "--yes") {
      o.yes = true;
    } else if (!a.empty() && a[0] == '-') {
      return false;
    } else {
      o.positional.push_back(a);
    }
  }
  return true;
}

bool Present() {
  if (InitDevices() > 0 && GetDeviceCount() > 0) return true;
  std::fprintf(stderr, "zyrak: no instruments found\n");
  return false;
}

int Text(const Options& o) {
  std::string path = o.out;
  if (path.empty()) {
    char templ[] = "/tmp/zyrak-eeprom-XXXXXX";
    const int fd = ::mkstemp(templ);
    if (fd < 0) {
      std::perror("zyrak: temporary file");
      return 1;
    }
    ::close(fd);
    path = templ;
  }
  const int32_t r = zyrakReadEEPROMUSB(path.c_str(), o.channel);
  if (o.out.empty()) {
    std::ifstream in(path, std::ios::binary);
    std::cout << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
  }
  if (r <= 0) {
    std::fprintf(stderr, "zyrak: the parameter text could not be read (code %d)\n", r);
    return 1;
  }
  return 0;
}

int Coeff(const Options& o) {
  int32_t status = 0;
  double k[8] = {};
  const int32_t r = zyrakGetCoeff(&status, k, o.channel);
  if (r <= 0) {
    std::fprintf(stderr, "zyrak: coefficients not readable (code %d, status %d)\n", r, status);
    return 1;
  }
  const char* names[8] = {"a0", "a1", "a2", "a3", "b0", "b1", "b2", "b3"};
  for (int i = 0; i < 8; ++i) std::printf("%s %.10g\n", names[i], k[i]);
  return 0;
}

// The memory as the 64 KB dump sees it: 1,093 blocks of 60 bytes, block i at
// address 64 i (16 bits, so the last blocks wrap to the start), read in
// chunks so progress can be shown.
int Dump(const Options& o) {
  if (o.positional.size() != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  constexpr int kBlocks = 1093;
  constexpr int kChunk = 64;
  std::vector<uint8_t> image(kBlocks * 60 + 60);
  for (int b = 0; b < kBlocks; b += kChunk) {
    const int n = std::min(kChunk, kBlocks - b);
    if (zyrakReadBlockUSB(static_cast<uint32_t>(64 * b), &image[static_cast<size_t>(60 * b)], 60 * n, o.channel) <= 0) {
      std::fprintf(stderr, "\nzyrak: reading the memory failed\n");
      return 1;
    }
    std::fprintf(stderr, "\rreading memory: %3d%%", (b + n) * 100 / kBlocks);
  }
  std::fprintf(stderr, "\n");
  image.resize(kBlocks * 60);
  std::ofstream out(o.positional[0], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out) {
    std::fprintf(stderr, "zyrak: cannot write %s\n", o.positional[0].c_str());
    return 1;
  }
  std::fprintf(stderr, "%zu bytes written to %s\n", image.size(), o.positional[0].c_str());
  return 0;
}

// Confirmations the library asks while writing (the device number and IDs
// written back on some instruments) get the answer the user already gave.
int32_t ZYRAK_CALL Answer(void* user, const char* text, const char*, int32_t kind) {
  std::fprintf(stderr, "zyrak: %s\n", text);
  return kind == 1 && *static_cast<bool*>(user) ? 1 : 2;
}

int WriteTextCmd(const Options& o) {
  if (o.positional.size() != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& file = o.positional[0];
  if (!std::ifstream(file)) {
    std::fprintf(stderr, "zyrak: cannot open %s\n", file.c_str());
    return 1;
  }
  bool yes = o.yes;
  if (!yes) {
    std::fprintf(stderr, "This replaces the parameter text stored in the instrument on channel %d.\nContinue? [y/N] ",
                 o.channel);
    std::string reply;
    std::getline(std::cin, reply);
    yes = reply == "y" || reply == "Y" || reply == "yes";
    if (!yes) {
      std::fprintf(stderr, "nothing written\n");
      return 1;
    }
  }
  zyrakSetMessageHandler(&Answer, &yes);
  std::fprintf(stderr, "writing %s to channel %d ...\n", file.c_str(), o.channel);
  const int32_t r = zyrakWriteEEPROMUSB(file.c_str(), o.channel);
  zyrakSetMessageHandler(nullptr, nullptr);
  if (r <= 0) {
    std::fprintf(stderr, "zyrak: writing failed (code %d)\n", r);
    return 1;
  }
  std::fprintf(stderr, "done\n");
  return 0;
}

}  // namespace

int RunEeprom(const Args& args) {
  Options o;
  if (args.empty() || args[0] == "--help" || !Parse(args, o)) {
    std::fputs(kUsage, args.empty() || args[0] != "--help" ? stderr : stdout);
    return args.empty() || args[0] != "--help" ? 2 : 0;
  }
  const std::string& what = args[0];
  if (what != "text" && what != "coeff" && what != "dump" && what != "write-text") {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!Present()) return 1;
  if (what == "text") return Text(o);
  if (what == "coeff") return Coeff(o);
  if (what == "dump") return Dump(o);
  return WriteTextCmd(o);
}

}  // namespace zyrak::cli
