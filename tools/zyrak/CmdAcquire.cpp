// zyrak acquire: read spectra from one channel into a "pixel,value" CSV (or JSON).
#include <memory>
#include <string>
#include <vector>

#include "Cli.h"
#include "Csv.h"
#include "ExitCodes.h"
#include "JsonOutput.h"
#include "Messages.h"
#include "Reading.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

struct AcquireOptions {
  ReadSettings read;
  std::string out = "-";
  bool json = false;
};

int Write(const AcquireOptions& o, const std::vector<double>& mean) {
  if (o.json) {
    return WriteJson(Json{{"channel", o.read.channel},
                          {"time_ms", o.read.timeMs},
                          {"count", o.read.count},
                          {"trigger", o.read.trigger},
                          {"mode", o.read.mode},
                          {"pixels", mean.size()},
                          {"values", mean}},
                     o.out);
  }
  Spectrum s;
  for (size_t i = 0; i < mean.size(); ++i) {
    s.x.push_back(static_cast<double>(i));
    s.y.push_back(mean[i]);
  }
  return WriteCsv(o.out, s, "pixel,value") ? kOk : Error(kFailed, "cannot write " + o.out);
}

int RunAcquire(AcquireOptions o) {
  if (const int rc = ReadyChannel(o.read); rc != kOk) return rc;
  std::vector<double> mean;
  int rc = ReadMeanSpectrum(o.read, mean);
  if (rc == kOk) rc = Write(o, mean);
  zyrakCloseUSB(o.read.channel);
  return rc;
}

}  // namespace

void AddAcquire(CLI::App& app, Commands& commands) {
  auto o = std::make_shared<AcquireOptions>();
  CLI::App* acquire = app.add_subcommand("acquire", "read spectra from a channel to CSV (pixel,value) or JSON");
  AddReadOptions(*acquire, o->read, "--mode", true);
  acquire->add_option("-o,--out", o->out, "file to write; - for standard output")->capture_default_str();
  acquire->add_flag("--json", o->json, "write {\"channel\", ..., \"values\": [...]} instead of CSV");
  commands.On(acquire, [o] { return RunAcquire(*o); });
}

}  // namespace zyrak::cli
