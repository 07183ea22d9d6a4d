// zyrak list: the instruments discovery finds, one line per channel.
#include <cstdio>
#include <memory>

#include "Cli.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "JsonOutput.h"
#include "ListWatch.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

// seconds stays 0 unless --for is given, and --for is accepted only together with --watch.
struct ListOptions {
  bool json = false;
  bool watch = false;
  double seconds = 0;
};

// With --watch, the whole run is handed to WatchInstruments. Otherwise, the fields of each
// discovered channel go into one JSON array, which serves both the JSON output and the table. When
// nothing is found, an empty JSON list is still written first, then the nothing-found message, and
// kNoInstrument is returned.
int RunList(const ListOptions& o) {
  if (o.watch) return WatchInstruments(o.seconds, o.json);
  const int32_t count = DiscoverInstruments();
  Json instruments = Json::array();
  for (int32_t ch = 0; ch < count; ++ch) {
    // Zeroed and one byte longer than 32, so the name stays terminated if the call writes at most
    // 32 bytes.
    char name[33] = {};
    GetDeviceName(ch, name);
    int32_t usbType = 0;
    GetUSBType(&usbType, ch);
    instruments.push_back(
        {{"channel", ch}, {"vendor", GetVenderID(ch)}, {"product", GetProductID(ch)}, {"usbtype", usbType}, {"name", name}});
  }
  if (o.json) {
    const int rc = WriteJson(Json{{"instruments", instruments}});
    // A failed JSON write returns its own code before the found/not-found check.
    if (rc != kOk) return rc;
  } else if (count > 0) {
    std::printf("%-7s %-6s %-7s %-7s %s\n", "channel", "vendor", "product", "usbtype", "name");
    for (const auto& i : instruments)
      std::printf("%-7d 0x%04X 0x%04X  %-7d %s\n", i["channel"].get<int>(), i["vendor"].get<unsigned>(),
                  i["product"].get<unsigned>(), i["usbtype"].get<int>(), i["name"].get<std::string>().c_str());
  }
  if (count > 0) return kOk;
  PrintNothingFound();
  return kNoInstrument;
}

}  // namespace

void AddList(CLI::App& app, Commands& commands) {
  auto o = std::make_shared<ListOptions>();
  CLI::App* list = app.add_subcommand("list", "the instruments on the bus: channel, vendor and product ID, dialect, name");
  list->add_flag("--json", o->json, "print {\"instruments\": [...]} instead of a table (with --watch: one object per line)");
  list->add_flag("--watch", o->watch, "go on looking: print each instrument that arrives or leaves until Ctrl-C");
  list->add_option("--for", o->seconds, "with --watch: stop after SECONDS")->check(CLI::PositiveNumber)->needs("--watch");
  commands.On(list, [o] { return RunList(*o); });
}

}  // namespace zyrak::cli
