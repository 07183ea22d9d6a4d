#include "ListWatch.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ExitCodes.h"
#include "Instrument.h"
#include "JsonOutput.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

// How often the bus is looked at again: quick enough that a person sees a
// plug at once, slow enough that the discoveries do not keep the bus busy.
constexpr int kRoundMs = 250;

struct Seen {
  int32_t channel = 0;
  unsigned vendor = 0;
  unsigned product = 0;
  int32_t usbType = 0;
  std::string name;
  // What tells two instruments apart from one round to the next: the
  // channel numbers move when instruments come and go.
  bool SameInstrument(const Seen& o) const { return vendor == o.vendor && product == o.product && name == o.name; }
};

// A fresh discovery: every device is looked at again, so departures and
// arrivals both show.
std::vector<Seen> Look() {
  CloseDevices();
  const int32_t count = DiscoverInstruments();
  std::vector<Seen> now;
  for (int32_t ch = 0; ch < count; ++ch) {
    Seen s;
    s.channel = ch;
    char name[33] = {};
    GetDeviceName(ch, name);
    s.name = name;
    s.vendor = static_cast<unsigned>(GetVenderID(ch));
    s.product = static_cast<unsigned>(GetProductID(ch));
    GetUSBType(&s.usbType, ch);
    now.push_back(std::move(s));
  }
  return now;
}

void Print(const char* event, const Seen& s, bool json) {
  if (json) {
    const Json line{{"event", event}, {"channel", s.channel}, {"vendor", s.vendor}, {"product", s.product},
                    {"usbtype", s.usbType}, {"name", s.name}};
    std::printf("%s\n", line.dump().c_str());
  } else {
    std::printf("%-8s %-7d 0x%04X 0x%04X  %-7d %s\n", event, s.channel, s.vendor, s.product, s.usbType, s.name.c_str());
  }
  std::fflush(stdout);
}

// Entries of `a` with no partner in `b` (instruments of the same kind and name
// are paired off one by one, so a second identical one still shows).
std::vector<Seen> Unmatched(const std::vector<Seen>& a, std::vector<Seen> b) {
  std::vector<Seen> out;
  for (const Seen& s : a) {
    auto it = std::find_if(b.begin(), b.end(), [&](const Seen& o) { return s.SameInstrument(o); });
    if (it == b.end()) out.push_back(s);
    else b.erase(it);
  }
  return out;
}

}  // namespace

int WatchInstruments(double seconds, bool json) {
  // The signals are waited for between looks, never delivered to a handler.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds > 0 ? seconds : 0);
  if (!json) std::printf("%-8s %-7s %-6s %-7s %-7s %s\n", "event", "channel", "vendor", "product", "usbtype", "name");
  std::vector<Seen> known = Look();
  for (const Seen& s : known) Print("present", s, json);
  for (;;) {
    auto wait = std::chrono::milliseconds(kRoundMs);
    if (seconds > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      wait = std::min(wait, left);
    }
    const timespec limit{0, static_cast<long>(wait.count()) * 1000000L};
    siginfo_t info;
    if (sigtimedwait(&stop, &info, &limit) > 0) break;
    std::vector<Seen> now = Look();
    for (const Seen& s : Unmatched(known, now)) Print("left", s, json);
    for (const Seen& s : Unmatched(now, known)) Print("arrived", s, json);
    known = std::move(now);
  }
  CloseDevices();
  return kOk;
}

}  // namespace zyrak::cli
