// zyrak plot: one or more CSV spectra drawn into an SVG or PNG picture, with
// the wavelength axis, the peaks labelled and the title from the metadata.
#include <memory>
#include <string>
#include <vector>

#include "Cli.h"
#include "ExitCodes.h"
#include "Messages.h"
#include "CountsFile.h"
#include "CountsPictures.h"
#include "LinePlot.h"
#include "Validators.h"

namespace zyrak::cli {

namespace {

struct PlotOptions {
  std::vector<std::string> in;
  std::string out;
  std::string title;
  int32_t peaks = 8;
};

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int RunPlot(const PlotOptions& o) {
  if (CanvasFor(o.out, 1, 1, "") == nullptr) return Error(kUsage, "--out " + o.out + ": the picture is written as .svg or .png");
  std::vector<NamedSpectrum> spectra;
  for (const auto& path : o.in) {
    std::string error;
    auto s = ReadSpectrumCsv(path, error);
    if (!s) return Error(kFailed, error);
    spectra.push_back({BaseName(path), std::move(*s)});
  }
  PlotRequest r = RequestFor(spectra);
  if (!o.title.empty()) r.title = o.title;
  r.peaksPerSeries = static_cast<size_t>(o.peaks);
  if (const int rc = WriteSpectrumPlot(r, o.out); rc != kOk) return rc;
  Note(o.out + " written");
  return kOk;
}

}  // namespace

void AddPlot(CLI::App& app, Commands& commands) {
  auto o = std::make_shared<PlotOptions>();
  CLI::App* plot = app.add_subcommand("plot", "draw CSV spectra into an SVG or PNG picture");
  plot->add_option("IN", o->in, "CSV spectra (zyrak acquire's, or any x,value file)")->required();
  plot->add_option("-o,--out", o->out, "the picture: FILE.svg or FILE.png")->required();
  plot->add_option("--title", o->title, "title instead of the one from the first file's metadata");
  plot->add_option("--peaks", o->peaks, "peaks labelled per spectrum (0: none)")
      ->transform(WholeIn(0, 50))
      ->capture_default_str();
  commands.On(plot, [o] { return RunPlot(*o); });
}

}  // namespace zyrak::cli
