// zyrak identify: projects of reference spectra kept in .zrk files, the
// peak-table calibration (ModelCal.zrk in the current directory) and the two
// ways of classifying a sample. Each run loads the project file, works on it
// through the library's exports and saves it back when it changed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Cli.h"
#include "Csv.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "JsonOutput.h"
#include "Messages.h"
#include "Validators.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

// A spectrum on an even grid, as the model exports take it.
struct Grid {
  // start is the first x; end is set by LoadGrid to half a step past the point after the last one,
  // not to the last x; step defaults to 1 until a CSV is loaded.
  double start = 0, end = 0, step = 1;
  std::vector<double> y;
};

// Builds a Grid from a CSV: step is the span from the first to the last x over n - 1 intervals,
// and each x must lie within a thousandth of a step of start + step * i. Errors are reported here,
// so callers only return kFailed. Example: x = 400, 400.5, 401 gives step 0.5, and a middle x of
// 400.6 is off by 0.1 > 0.0005, so the file is refused.
bool LoadGrid(const std::string& path, Grid& g) {
  std::string error;
  const auto s = ReadCsv(path, error);
  if (!s) {
    Error(kFailed, error);
    return false;
  }
  const std::size_t n = s->y.size();
  if (n < 2) {
    Error(kFailed, path + ": a spectrum needs at least two points");
    return false;
  }
  g.start = s->x.front();
  g.step = (s->x.back() - s->x.front()) / static_cast<double>(n - 1);
  for (std::size_t i = 0; i < n; ++i) {
    // The !(g.step > 0) test also catches a constant, descending or NaN axis; it fails at i = 0,
    // so such a file is reported at point 1.
    if (!(g.step > 0) || std::fabs(s->x[i] - (g.start + g.step * static_cast<double>(i))) > 1e-3 * g.step) {
      Error(kFailed, path + ": the x values are not evenly spaced and increasing (point " + std::to_string(i + 1) + ")");
      return false;
    }
  }
  // The library keeps (end - start) / step points, truncated; half a step more
  // keeps every point whatever the rounding of that quotient.
  g.end = g.start + g.step * (static_cast<double>(n) + 0.5);
  // Example of the end above: 3 points from 400 at step 0.5 give end 401.75, so (end - start) /
  // step is 3.5, which truncates to 3.
  g.y = s->y;
  return true;
}

// Takes the text after the last '/' (if there is none, npos + 1 wraps to 0 and the whole path is
// kept) and drops a trailing ".csv" only when something is left before it. Example:
// "ref/quartz.csv" gives "quartz".
std::string ModelName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0) name.resize(name.size() - 4);
  return name;
}

// Turns a zyrakCreateProject code into a phrase; codes other than -1, -2 and -16 get the generic
// one, and the caller appends the number itself.
const char* LoadError(int32_t r) {
  switch (r) {
    case -1:
    case -2: return "cannot be opened";
    case -16: return "is not a project file, or is damaged";
    default: return "cannot be loaded";
  }
}

// Mode 2 loads the project at path. The path goes in a writable buffer of at least 80 chars,
// zero-padded, which on success holds the project name; that name is read back as a C string.
bool LoadProject(const std::string& path, std::string* projectName = nullptr) {
  int32_t mode = 2;
  std::vector<char> text(path.begin(), path.end());
  // The +1 keeps a terminating NUL even for paths of 80 characters or more.
  text.resize(std::max<std::size_t>(text.size() + 1, 80), '\0');
  const int32_t r = zyrakCreateProject(&mode, text.data());
  if (r != 1) {
    Error(kFailed, path + " " + LoadError(r) + " (code " + std::to_string(r) + ")");
    return false;
  }
  if (projectName) *projectName = text.data();
  return true;
}

// Mode 4 writes the loaded project to path. A refusal with -4 is reported as a project with no
// model, and the file on disk is not touched.
int SaveProject(const std::string& path) {
  int32_t mode = 4;
  // The call takes a non-const char*, so the path is copied into a mutable string.
  std::string text = path;
  const int32_t r = zyrakCreateProject(&mode, text.data());
  if (r == 1) return kOk;
  if (r == -4) return Error(kFailed, "a project file holds at least one model; " + path + " is left as it was");
  return Error(kFailed, path + " cannot be written (code " + std::to_string(r) + ")");
}

// Loads the CSV as a Grid and adds it to the loaded project under name. replace is 1 to overwrite
// a model of the same name. -2 is reported as a name clash, any other negative code as a failure,
// and zero or above counts as success.
bool AddModel(const std::string& csv, const std::string& name, int32_t tag, int32_t replace) {
  Grid g;
  if (!LoadGrid(csv, g)) return false;
  const int32_t r = zyrakAddProject(name.c_str(), &g.start, &g.end, &g.step, &tag, g.y.data(), replace);
  if (r == -2) {
    Error(kFailed, "a model named '" + name + "' exists (use --replace)");
    return false;
  }
  if (r < 0) {
    Error(kFailed, csv + " cannot be added (code " + std::to_string(r) + ")");
    return false;
  }
  return true;
}

// An owned copy of one model of the loaded project; points is the number of values in data.
struct ModelInfo {
  std::string name;
  double start = 0, end = 0, step = 0;
  int32_t tag = 0, points = 0;
  std::vector<double> data;
};

// Copies every model of the loaded project, indexed 0 to zyrakGetModelNo() - 1. It stops at the
// first negative return, so the list can be shorter than the count.
std::vector<ModelInfo> Models() {
  std::vector<ModelInfo> out;
  const int32_t count = zyrakGetModelNo();
  for (int32_t k = 0; k < count; ++k) {
    ModelInfo m;
    char name[80];
    double* data = nullptr;
    if (zyrakGetModelInfo(&k, name, &m.start, &m.end, &m.step, &m.tag, &data, &m.points) < 0) break;
    m.name = name;
    // data points into the library, so the values are copied before the next call.
    m.data.assign(data, data + m.points);
    out.push_back(std::move(m));
  }
  return out;
}

// --- project ------------------------------------------------------------

struct ProjectOptions {
  // The project file that every verb loads or creates.
  std::string file;
  std::string name;                 // new: project name; add: --name; delete: the model
  std::vector<std::string> models;  // new: model CSVs
  std::string model;                // add: the CSV
  // Used only by add, as the model's tag.
  int32_t tag = 0;
  bool replace = false;
  std::string oldName, newName;     // rename
  std::string copy;                 // save
};

// Mode 1 starts a new, empty project named o.name; its return is not checked. Each CSV is then
// added with tag 0 and without replacing. The first failure returns before anything is saved, so
// no file is written.
int ProjectNew(const ProjectOptions& o) {
  int32_t mode = 1;
  std::string name = o.name;
  zyrakCreateProject(&mode, name.data());
  for (const auto& csv : o.models)
    if (!AddModel(csv, ModelName(csv), 0, 0)) return kFailed;
  return SaveProject(o.file);
}

// Prints the last x of each model as start + step * (points - 1) rather than the stored end, and
// uses the singular for exactly one model.
int ProjectList(const ProjectOptions& o) {
  std::string projectName;
  if (!LoadProject(o.file, &projectName)) return kFailed;
  const auto models = Models();
  std::printf("project '%s' (%s): %zu model%s\n", projectName.c_str(), o.file.c_str(), models.size(),
              models.size() == 1 ? "" : "s");
  for (const auto& m : models)
    std::printf("  %-24s %6d points  x %g .. %g step %g  tag %d\n", m.name.c_str(), m.points, m.start,
                m.start + m.step * (m.points - 1), m.step, m.tag);
  return kOk;
}

// The order load, add, save means a failure in either of the first two leaves the file as it was.
// With no --name, the model is named after its file.
int ProjectAdd(const ProjectOptions& o) {
  if (!LoadProject(o.file)) return kFailed;
  if (!AddModel(o.model, o.name.empty() ? ModelName(o.model) : o.name, o.tag, o.replace ? 1 : 0)) return kFailed;
  return SaveProject(o.file);
}

// 1 is success, -4 means the names are the same, -2 means NEW is taken, and any other code is
// reported as OLD not being found.
int ProjectRename(const ProjectOptions& o) {
  if (!LoadProject(o.file)) return kFailed;
  const int32_t r = zyrakRenameModel(o.oldName.c_str(), o.newName.c_str());
  if (r != 1)
    return Error(kFailed, r == -4   ? "the names are the same"
                          : r == -2 ? "a model named '" + o.newName + "' exists"
                                    : "no model named '" + o.oldName + "'");
  return SaveProject(o.file);
}

// The model is deleted only in memory. If the save is then refused, as with code -4, the file
// keeps the model.
int ProjectDelete(const ProjectOptions& o) {
  if (!LoadProject(o.file)) return kFailed;
  if (zyrakDeleteModel(o.name.c_str()) < 0) return Error(kFailed, "no model named '" + o.name + "'");
  return SaveProject(o.file);
}

// Writes the loaded project to COPY; PROJECT itself is not rewritten.
int ProjectSave(const ProjectOptions& o) {
  if (!LoadProject(o.file)) return kFailed;
  return SaveProject(o.copy);
}

// --- calibrate ----------------------------------------------------------

struct CalibrateOptions {
  // Passed through unchanged to zyrakBuildCalibration: 0 second derivative, 1 smoothing (per the
  // option's help).
  int32_t method = 1;
  std::vector<std::string> files;
};

// Feeds each training spectrum to zyrakBuildCalibration over pixels 0..length-1 with step 1. The
// first argument is 0 for the first file and 1 for later ones, and -99 finishes. Every file must
// have the first file's length, and this is checked before that file is passed in.
int RunCalibrate(const CalibrateOptions& o) {
  std::size_t length = 0;
  for (std::size_t k = 0; k < o.files.size(); ++k) {
    Grid g;
    if (!LoadGrid(o.files[k], g)) return kFailed;
    // The first file sets the length, so the comparison below always passes for it.
    if (k == 0) length = g.y.size();
    if (g.y.size() != length)
      return Error(kFailed, o.files[k] + " has " + std::to_string(g.y.size()) + " points, the first spectrum " +
                                std::to_string(length));
    const int32_t last = static_cast<int32_t>(length) - 1;
    if (zyrakBuildCalibration(k == 0 ? 0 : 1, 0, last, 1, g.y.data(), o.method) != 1)
      return Error(kFailed, o.files[k] + " cannot be accumulated");
  }
  const int32_t last = static_cast<int32_t>(length) - 1;
  // The finishing call expects 99, not 1; per the message, this is where ModelCal.zrk is written
  // in the current directory.
  if (const int32_t r = zyrakBuildCalibration(-99, 0, last, 1, nullptr, o.method); r != 99)
    return Error(kFailed, "ModelCal.zrk cannot be written in the current directory (code " + std::to_string(r) + ")");
  std::printf("ModelCal.zrk: calibration of %zu points from %zu spectra\n", length, o.files.size());
  return kOk;
}

// --- classify -----------------------------------------------------------

struct ClassifyOptions {
  std::string sample;
  std::string project;
  bool calibration = false;
  // -1 means --method was not given, so each mode applies its own default (1) and its own range.
  int32_t method = -1;
  int32_t preprocess = 0;
  // Used only with --calibration.
  double threshold = 10.0;
  bool json = false;
};

// The length ModelCal.zrk was built for (its first little-endian int32), so
// that a sample of another length is refused before the library reads it.
int32_t CalibrationLength() {
  std::ifstream f("ModelCal.zrk", std::ios::binary);
  unsigned char b[4] = {};
  if (!f.read(reinterpret_cast<char*>(b), 4)) return -1;
  // Assembles the bytes little-endian whatever the host order. b[3] is widened to uint32_t so that
  // shifting into the top bit is defined. Example: bytes 00 04 00 00 give 1024.
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// Allows method 0 or 1 and checks that ModelCal.zrk exists and has the sample's length, both
// before zyrakClassify runs. A return of 1 is a match and -1 no match, and both are printed. -2
// means the file could not be loaded, and anything else is a failure.
int ClassifyByPeaks(const ClassifyOptions& o, const Grid& sample) {
  const int32_t method = o.method < 0 ? 1 : o.method;
  if (method != 0 && method != 1) return Error(kUsage, "--method " + std::to_string(method) + " is not 0 or 1 for --calibration");
  const int32_t length = CalibrationLength();
  if (length < 0) return Error(kFailed, "no ModelCal.zrk in the current directory (run 'zyrak identify calibrate')");
  if (static_cast<int32_t>(sample.y.size()) != length)
    return Error(kFailed, "the sample has " + std::to_string(sample.y.size()) + " points, the calibration " +
                              std::to_string(length));
  // The threshold goes in through the same variable the library writes the score into, so
  // o.threshold is used for printing.
  double score = o.threshold;
  const int32_t r = zyrakClassify(method, sample.y.data(), &score, 0);
  if (r == -2) return Error(kFailed, "ModelCal.zrk cannot be loaded (code -2)");
  if (r != 1 && r != -1) return Error(kFailed, "the classification failed (code " + std::to_string(r) + ")");
  if (o.json)
    return WriteJson(Json{{"sample", o.sample},
                          {"calibration", "ModelCal.zrk"},
                          {"method", method},
                          {"threshold", o.threshold},
                          {"match", r == 1},
                          {"score", score}});
  std::printf("%s (score %.4f, threshold %.4f)\n", r == 1 ? "match" : "no match", score, o.threshold);
  return kOk;
}

// Compares the sample with a project, needing an attached instrument. It gets the best model in
// one call, then scores each model on its own.
int ClassifyByModels(const ClassifyOptions& o, const Grid& sample) {
  int32_t method = o.method < 0 ? 1 : o.method;
  int32_t preprocess = o.preprocess;
  // A power of two has one set bit, so method & (method - 1) is 0 only for those. Example: 8 & 7 =
  // 0 is accepted, while 6 & 5 = 4 is refused.
  if (method < 1 || method > 64 || (method & (method - 1)) != 0)
    return Error(kUsage, "--method " + std::to_string(method) + " is not one of 1, 2, 4, 8, 16, 32, 64 for --project");
  if (!LoadProject(o.project)) return kFailed;
  // The comparison runs only once a spectrometer has been discovered; without
  // one the library scores every model -100.
  if (DiscoverInstruments() <= 0) {
    Error(kNoInstrument, "the comparison with a project runs only with an instrument attached");
    PrintNothingFound();
    return kNoInstrument;
  }
  int32_t tag = 0;
  double best = 0;
  char bestName[80] = "";
  zyrakClassifyModel(&method, &preprocess, &sample.start, &sample.end, &sample.step, &tag, sample.y.data(), &best,
                     bestName);
  // -100 is the score the library leaves when the comparison does not run.
  if (best == -100.0) return Error(kFailed, "the comparison failed (score -100)");
  // The exports give the best model only; each model's own score comes from a
  // project holding that model alone.
  const auto models = Models();
  Json scores = Json::array();
  for (const auto& m : models) {
    // Mode 1 discards whatever project is loaded. The returns in this loop are not checked, and
    // each model's entry is whatever is left in score, which starts at 0.
    int32_t mode = 1;
    char name[] = "one model";
    zyrakCreateProject(&mode, name);
    double score = 0;
    char unused[80];
    zyrakAddProject(m.name.c_str(), &m.start, &m.end, &m.step, &m.tag, m.data.data(), 0);
    zyrakClassifyModel(&method, &preprocess, &sample.start, &sample.end, &sample.step, &tag, sample.y.data(), &score,
                       unused);
    scores.push_back({{"name", m.name}, {"score", score}});
  }
  if (o.json)
    return WriteJson(Json{{"sample", o.sample},
                          {"project", o.project},
                          {"method", method},
                          {"preprocess", preprocess},
                          {"best", {{"name", bestName}, {"score", best}}},
                          {"models", scores}});
  std::printf("best: %s  score %.6f\n", bestName, best);
  for (const auto& s : scores)
    std::printf("  %-24s %.6f\n", s["name"].get<std::string>().c_str(), s["score"].get<double>());
  return kOk;
}

int RunClassify(const ClassifyOptions& o) {
  // True when both or neither of --calibration and --project are given. Example: with neither,
  // false == false, so the usage error follows.
  if (o.calibration == !o.project.empty())
    return Error(kUsage, "classify needs either --project PROJECT.zrk or --calibration");
  Grid sample;
  if (!LoadGrid(o.sample, sample)) return kFailed;
  return o.calibration ? ClassifyByPeaks(o, sample) : ClassifyByModels(o, sample);
}

// All verbs share one ProjectOptions, which only the chosen verb fills. The callbacks hold the
// shared_ptr, so the options outlive this function, while the helper lambda only runs during it.
void AddProject(CLI::App& identify, Commands& commands) {
  auto o = std::make_shared<ProjectOptions>();
  CLI::App* project = identify.add_subcommand("project", "make, list and edit project files (.zrk)");
  project->require_subcommand(1);
  auto file = [&o](CLI::App* verb) {
    verb->add_option("PROJECT", o->file, "project file (.zrk)")->required();
  };

  CLI::App* made = project->add_subcommand("new", "a new project of one or more models (a .zrk holds at least one)");
  file(made);
  made->add_option("NAME", o->name, "project name")->required();
  made->add_option("MODEL", o->models, "model spectra (CSV); each is named after its file")->required();
  commands.On(made, [o] { return ProjectNew(*o); });

  CLI::App* add = project->add_subcommand("add", "add a model to a project");
  file(add);
  add->add_option("MODEL", o->model, "model spectrum (CSV)")->required();
  add->add_option("--name", o->name, "model name (default: the file name without .csv)");
  // Restricts --tag to the int32_t range that zyrakAddProject takes.
  add->add_option("--tag", o->tag, "a number kept with the model")->transform(WholeIn(INT32_MIN, INT32_MAX));
  add->add_flag("--replace", o->replace, "replace a model of the same name");
  commands.On(add, [o] { return ProjectAdd(*o); });

  CLI::App* list = project->add_subcommand("list", "the project's models")->alias("load");
  file(list);
  commands.On(list, [o] { return ProjectList(*o); });

  CLI::App* rename = project->add_subcommand("rename", "rename a model");
  file(rename);
  rename->add_option("OLD", o->oldName, "model name")->required();
  rename->add_option("NEW", o->newName, "new name")->required();
  commands.On(rename, [o] { return ProjectRename(*o); });

  CLI::App* del = project->add_subcommand("delete", "delete a model");
  file(del);
  del->add_option("NAME", o->name, "model name")->required();
  commands.On(del, [o] { return ProjectDelete(*o); });

  CLI::App* save = project->add_subcommand("save", "save a copy of the project");
  file(save);
  save->add_option("COPY", o->copy, "file to write")->required();
  commands.On(save, [o] { return ProjectSave(*o); });
}

}  // namespace

// Registers the project verbs, calibrate and classify. Each has its own options object, kept alive
// by the callback that runs it.
void AddIdentify(CLI::App& app, Commands& commands) {
  CLI::App* identify = app.add_subcommand("identify", "projects of reference spectra, calibration, classification");
  identify->require_subcommand(1);
  identify->footer(
      "CSV spectra are \"x,value\" lines on an evenly spaced x axis. calibrate writes ModelCal.zrk in the current\n"
      "directory; classify --calibration reads it. Comparing against a project needs an instrument (or --sim).\n"
      "Options may stand anywhere on the line. Exit status: 0 done, 1 failed, 2 wrong command line,\n"
      "3 no instrument (docs/cli.md).");
  AddProject(*identify, commands);

  auto c = std::make_shared<CalibrateOptions>();
  CLI::App* calibrate = identify->add_subcommand("calibrate", "build the peak-table calibration ModelCal.zrk");
  calibrate->add_option("--method", c->method, "0 second derivative, 1 smoothing")
      ->transform(WholeIn(0, 1))
      ->capture_default_str();
  calibrate->add_option("TRAINING", c->files, "training spectra (CSV), all of one length")->required();
  commands.On(calibrate, [c] { return RunCalibrate(*c); });

  auto k = std::make_shared<ClassifyOptions>();
  CLI::App* classify = identify->add_subcommand("classify", "classify a sample against a project or the calibration");
  classify->add_option("SAMPLE", k->sample, "sample spectrum (CSV)")->required();
  classify->add_option("--project", k->project, "compare with every model of this project");
  classify->add_flag("--calibration", k->calibration, "match against ModelCal.zrk's peak table");
  // 0..64 is only a coarse bound; each classify mode narrows it, to 0 or 1 for the calibration and
  // to powers of two for a project.
  classify->add_option("--method", k->method,
                       "--project: 1, 2, 4, 8, 16, 32 or 64 (default 1); --calibration: 0 or 1 (default 1)")
      ->transform(WholeIn(0, 64));
  // Only the four listed values are accepted, each mapped to the same number.
  classify->add_option("--preprocess", k->preprocess, "--project: 0 none, 2 smooth, 4 first, 8 second derivative")
      ->transform(Choice({{"0", 0}, {"2", 2}, {"4", 4}, {"8", 8}}))
      ->capture_default_str();
  classify->add_option("--threshold", k->threshold, "--calibration: the largest score that matches")
      ->check(RealIn(-1e9, 1e9))
      ->capture_default_str();
  classify->add_flag("--json", k->json, "print the result as JSON (docs/cli.md)");
  commands.On(classify, [k] { return RunClassify(*k); });
}

}  // namespace zyrak::cli
