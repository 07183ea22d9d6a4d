// zyrak acquire: read spectra from one channel into a "pixel,value" CSV.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Commands.h"
#include "Csv.h"
#include "Reading.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

void AcquireUsage() {
  std::fprintf(stderr,
               "usage: zyrak acquire [--channel N] [--time MS] [--count K] [--trigger]\n"
               "                     [--pixels P] [--mode M] [--out FILE.csv]\n"
               "  --channel N   channel to read (default 0)\n"
               "  --time MS     integration time (default 100)\n"
               "  --count K     spectra to read; with K > 1 the file holds their mean (default 1)\n"
               "  --trigger     wait for the external trigger instead of starting at once\n"
               "  --pixels P    detector pixels the channel is readied with (default 2048,\n"
               "                the simulated default bench)\n"
               "  --mode M      the instrument's input mode (default: 1 on a UsbType 3\n"
               "                instrument such as the simulated default bench, else 0)\n"
               "  --out FILE    CSV to write (default: standard output)\n");
}

bool ParseInt(const std::string& text, long lo, long hi, long& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

int RunAcquire(const Args& args) {
  long channel = 0, time = 100, count = 1, pixels = 2048, mode = -1;
  bool trigger = false;
  std::string out = "-";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](long lo, long hi, long& v) {
      if (i + 1 >= args.size() || !ParseInt(args[i + 1], lo, hi, v)) return false;
      ++i;
      return true;
    };
    bool ok = true;
    if (a == "--help" || a == "-h") {
      AcquireUsage();
      return 0;
    } else if (a == "--channel") {
      ok = value(0, 31, channel);
    } else if (a == "--time") {
      ok = value(1, 99999, time);
    } else if (a == "--count") {
      ok = value(1, 1000000, count);
    } else if (a == "--pixels") {
      ok = value(1, 4194304, pixels);
    } else if (a == "--mode") {
      ok = value(0, 65535, mode);
    } else if (a == "--trigger") {
      trigger = true;
    } else if (a == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "zyrak acquire: bad argument '%s'\n", a.c_str());
      AcquireUsage();
      return 2;
    }
  }

  ReadSettings rs;
  rs.channel = static_cast<int32_t>(channel);
  rs.timeMs = static_cast<int32_t>(time);
  rs.count = static_cast<int32_t>(count);
  rs.pixels = static_cast<int32_t>(pixels);
  rs.mode = static_cast<int32_t>(mode);
  rs.trigger = trigger;
  rs.progress = count > 1;
  std::string error;
  if (!ReadyChannel(rs, error)) {
    std::fprintf(stderr, "zyrak acquire: %s\n", error.c_str());
    return 1;
  }
  std::vector<double> mean;
  int status = 0;
  if (!ReadMeanSpectrum(rs, mean, error)) {
    std::fprintf(stderr, "zyrak acquire: %s\n", error.c_str());
    status = 1;
  } else {
    Spectrum s;
    for (size_t i = 0; i < mean.size(); ++i) {
      s.x.push_back(static_cast<double>(i));
      s.y.push_back(mean[i]);
    }
    if (!WriteCsv(out, s, "pixel,value")) {
      std::fprintf(stderr, "zyrak acquire: cannot write %s\n", out.c_str());
      status = 1;
    }
  }
  const int32_t ch = rs.channel;
  zyrakCloseUSB(ch);
  return status;
}

}  // namespace zyrak::cli
