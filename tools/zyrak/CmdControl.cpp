// zyrak control: the instrument's side lines, cooler and identity.
//
//   zyrak control shutter open|close     [--channel N] [--model M]
//   zyrak control led on|off             [--channel N] [--model M]
//   zyrak control ttl LINE 0|1           [--channel N] [--model M]
//   zyrak control temp [--selector S]    [--channel N] [--model M]
//   zyrak control cooler SETPOINT [--line L] [--channel N] [--model M]
//   zyrak control id [--number K] [--vidpid VID:PID] [--yes] [--channel N]
//
// --model readies the channel with that input mode first, so the commands
// take the instrument's dialect (text lines for serial-bridged models).
// Changes of the identity ask on stdin unless --yes.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

constexpr const char* kUsage =
    "usage: zyrak control shutter open|close [--channel N] [--model M]\n"
    "       zyrak control led on|off [--channel N] [--model M]\n"
    "       zyrak control ttl LINE 0|1 [--channel N] [--model M]\n"
    "       zyrak control temp [--selector S] [--channel N] [--model M]\n"
    "       zyrak control cooler SETPOINT [--line L] [--channel N] [--model M]\n"
    "       zyrak control id [--number K] [--vidpid VID:PID] [--yes] [--channel N]\n";

struct Options {
  int32_t channel = 0;
  int32_t model = -1;
  int32_t selector = 0x01;
  int32_t line = 0;
  int32_t number = -1;
  std::string vidpid;
  bool yes = false;
  std::vector<std::string> positional;
};

bool Number(const std::string& text, int32_t& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0') return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool Parse(const Args& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--channel" && hasValue) {
      if (!Number(args[++i], o.channel)) return false;
    } else if (a == "--model" && hasValue) {
      if (!Number(args[++i], o.model)) return false;
    } else if (a == "--selector" && hasValue) {
      if (!Number(args[++i], o.selector)) return false;
    } else if (a == "--line" && hasValue) {
      if (!Number(args[++i], o.line)) return false;
    } else if (a == "--number" && hasValue) {
      if (!Number(args[++i], o.number)) return false;
    } else if (a == "--vidpid" && hasValue) {
      o.vidpid = args[++i];
    } else if (a == "--yes") {
      o.yes = true;
    } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
      return false;
    } else {
      o.positional.push_back(a);
    }
  }
  return !o.positional.empty();
}

// The library's confirmations: shown on stderr, answered from stdin (or by
// --yes). Plain messages need no answer.
int32_t ZYRAK_CALL Answer(void* user, const char* text, const char*, int32_t kind) {
  std::fprintf(stderr, "zyrak: %s\n", text);
  if (kind != 1) return 1;
  if (*static_cast<bool*>(user)) return 1;
  std::fprintf(stderr, "continue? [y/N] ");
  std::string reply;
  if (!std::getline(std::cin, reply)) return 2;
  return !reply.empty() && (reply[0] == 'y' || reply[0] == 'Y') ? 1 : 2;
}

int Report(int32_t code, const char* what) {
  if (code < 0) {
    std::fprintf(stderr, "zyrak: %s failed (code %d)\n", what, code);
    return 1;
  }
  std::printf("%s: done (%d)\n", what, code);
  return 0;
}

// A two-word switch: `zyrak control shutter open|close`, `led on|off`.
int Switch(const Options& o, const char* first, int32_t (*onFirst)(int32_t), const char* second,
           int32_t (*onSecond)(int32_t)) {
  if (o.positional.size() != 2) return 2;
  const std::string what = o.positional[0] + " " + o.positional[1];
  if (o.positional[1] == first) return Report(onFirst(o.channel), what.c_str());
  if (o.positional[1] == second) return Report(onSecond(o.channel), what.c_str());
  return 2;
}

int Ttl(const Options& o) {
  int32_t line = 0;
  int32_t level = 0;
  if (o.positional.size() != 3 || !Number(o.positional[1], line) || !Number(o.positional[2], level) ||
      (level != 0 && level != 1))
    return 2;
  return Report(zyrakSetTTLOut(line, static_cast<uint32_t>(level), 0, o.channel), "TTL out");
}

int Temp(const Options& o) {
  uint32_t raw = 0;
  double celsius = 0;
  const int32_t r = zyrakReadTemperature(o.selector, &raw, &celsius, o.channel);
  if (r < 0) {
    std::fprintf(stderr, "zyrak: temperature not readable (code %d)\n", r);
    return 1;
  }
  if (r != 1) {
    // Serial-bridged models answer their own reading as the result.
    std::printf("reading %d\n", r);
    return 0;
  }
  std::printf("raw %u\ntemperature %.2f C\n", raw, celsius);
  return 0;
}

int Cooler(const Options& o) {
  int32_t setpoint = 0;
  if (o.positional.size() != 2 || !Number(o.positional[1], setpoint)) return 2;
  return Report(zyrakSetTemperatureUSB(o.line, setpoint, o.channel), "cooler setpoint");
}

int Id(const Options& o) {
  bool yes = o.yes;
  zyrakSetMessageHandler(&Answer, &yes);
  if (o.number >= 0) {
    if (o.number > 32) {
      std::fprintf(stderr, "zyrak: channel numbers are 0..32\n");
      return 2;
    }
    int32_t before = -1;
    GetChannelNo(&before, o.channel);
    if (SetChannelNo(static_cast<uint32_t>(o.number), o.channel) < 0) return Report(-1, "channel number");
    int32_t after = -1;
    GetChannelNo(&after, o.channel);
    std::printf(after == o.number && before != after ? "channel number changed to %d\n"
                                                     : "nothing changed (channel number %d)\n",
                after);
  }
  if (!o.vidpid.empty()) {
    const size_t colon = o.vidpid.find(':');
    int32_t vid = 0, pid = 0;
    if (colon == std::string::npos || !Number(o.vidpid.substr(0, colon), vid) ||
        !Number(o.vidpid.substr(colon + 1), pid))
      return 2;
    const int32_t r = SetDeviceVIDPID(vid, pid, o.channel);
    if (r < 0) return Report(r, "VID/PID (only our vendor ID; product 0x2EC8 is refused)");
    int32_t v = 0, p = 0;
    GetDeviceVIDPID(&v, &p, o.channel);
    std::printf(v == vid && p == pid ? "IDs changed; they take effect when the instrument enumerates again\n"
                                     : "nothing changed\n");
  }
  int32_t number = -1, vid = 0, pid = 0, evid = 0, epid = 0;
  if (GetChannelNo(&number, o.channel) < 0 || GetDeviceVIDPID(&vid, &pid, o.channel) < 0) {
    std::fprintf(stderr, "zyrak: identity not readable\n");
    return 1;
  }
  zyrakReadVirtualVIDPIDUSB(&evid, &epid, o.channel);
  std::printf("channel number %d\nstored vendor 0x%04X product 0x%04X\nenumerated vendor 0x%04X product 0x%04X\n",
              number, vid, pid, evid, epid);
  return 0;
}

}  // namespace

int RunControl(const Args& args) {
  Options o;
  if (!Parse(args, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (InitDevices() <= 0 || GetDeviceCount() <= 0) {
    std::fprintf(stderr, "zyrak: no instruments found\n");
    return 1;
  }
  if (o.model >= 0 && zyrakTestUSB(0, 2048, o.model, o.channel, 0) != 1) {
    std::fprintf(stderr, "zyrak: channel %d could not be readied\n", o.channel);
    return 1;
  }
  const std::string& what = o.positional[0];
  int rc = 2;
  if (what == "shutter") rc = Switch(o, "open", &zyrakShutterOpen, "close", &zyrakShutterClose);
  else if (what == "led") rc = Switch(o, "on", &zyrakLEDOn, "off", &zyrakLEDOff);
  else if (what == "ttl") rc = Ttl(o);
  else if (what == "temp") rc = Temp(o);
  else if (what == "cooler") rc = Cooler(o);
  else if (what == "id") rc = Id(o);
  if (rc == 2) std::fputs(kUsage, stderr);
  return rc;
}

}  // namespace zyrak::cli
