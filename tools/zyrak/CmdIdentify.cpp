// zyrak identify: projects of reference spectra kept in .zrk files, the
// peak-table calibration (ModelCal.zrk in the current directory) and the two
// ways of classifying a sample. Each run loads the project file, works on it
// through the library's exports and saves it back when it changed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

#include "Commands.h"
#include "Csv.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: zyrak identify project new PROJECT.zrk NAME MODEL.csv...\n"
               "       zyrak identify project add PROJECT.zrk MODEL.csv [--name NAME] [--tag N] [--replace]\n"
               "       zyrak identify project list|load PROJECT.zrk\n"
               "       zyrak identify project rename PROJECT.zrk OLD NEW\n"
               "       zyrak identify project delete PROJECT.zrk NAME\n"
               "       zyrak identify project save PROJECT.zrk COPY.zrk\n"
               "       zyrak identify calibrate [--method 0|1] TRAINING.csv...\n"
               "       zyrak identify classify SAMPLE.csv --project PROJECT.zrk [--method 1|2|4|8|16|32|64]\n"
               "                                          [--preprocess 0|2|4|8]\n"
               "       zyrak identify classify SAMPLE.csv --calibration [--method 0|1] [--threshold SCORE]\n"
               "Models are named after their file (without .csv) unless --name is given. CSV spectra are\n"
               "\"x,value\" lines on an evenly spaced x axis. calibrate writes ModelCal.zrk in the current\n"
               "directory; classify --calibration reads it. Comparing against a project needs a spectrometer\n"
               "(or --sim before 'identify').\n");
}

// A spectrum on an even grid, as the model exports take it.
struct Grid {
  double start = 0, end = 0, step = 1;
  std::vector<double> y;
};

bool LoadGrid(const std::string& path, Grid& g) {
  std::string error;
  const auto s = ReadCsv(path, error);
  if (!s) {
    std::fprintf(stderr, "zyrak: %s\n", error.c_str());
    return false;
  }
  const std::size_t n = s->y.size();
  if (n < 2) {
    std::fprintf(stderr, "zyrak: %s: a spectrum needs at least two points\n", path.c_str());
    return false;
  }
  g.start = s->x.front();
  g.step = (s->x.back() - s->x.front()) / static_cast<double>(n - 1);
  for (std::size_t i = 0; i < n; ++i) {
    if (!(g.step > 0) || std::fabs(s->x[i] - (g.start + g.step * static_cast<double>(i))) > 1e-3 * g.step) {
      std::fprintf(stderr, "zyrak: %s: the x values are not evenly spaced and increasing (line %zu)\n", path.c_str(),
                   i + 1);
      return false;
    }
  }
  // The library keeps (end - start) / step points, truncated; half a step more
  // keeps every point whatever the rounding of that quotient.
  g.end = g.start + g.step * (static_cast<double>(n) + 0.5);
  g.y = s->y;
  return true;
}

std::string ModelName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0) name.resize(name.size() - 4);
  return name;
}

const char* LoadError(int32_t r) {
  switch (r) {
    case -1:
    case -2: return "cannot be opened";
    case -16: return "is not a project file, or is damaged";
    default: return "cannot be loaded";
  }
}

bool LoadProject(const std::string& path, std::string* projectName = nullptr) {
  int32_t mode = 2;
  std::vector<char> text(path.begin(), path.end());
  text.resize(std::max<std::size_t>(text.size() + 1, 80), '\0');
  const int32_t r = zyrakCreateProject(&mode, text.data());
  if (r != 1) {
    std::fprintf(stderr, "zyrak: %s %s\n", path.c_str(), LoadError(r));
    return false;
  }
  if (projectName) *projectName = text.data();
  return true;
}

bool SaveProject(const std::string& path) {
  int32_t mode = 4;
  std::string text = path;
  const int32_t r = zyrakCreateProject(&mode, text.data());
  if (r == 1) return true;
  if (r == -4)
    std::fprintf(stderr, "zyrak: a project file holds at least one model; %s is left as it was\n", path.c_str());
  else
    std::fprintf(stderr, "zyrak: %s cannot be written\n", path.c_str());
  return false;
}

bool AddModel(const std::string& csv, const std::string& name, int32_t tag, int32_t replace) {
  Grid g;
  if (!LoadGrid(csv, g)) return false;
  const int32_t r = zyrakAddProject(name.c_str(), &g.start, &g.end, &g.step, &tag, g.y.data(), replace);
  if (r == -2) {
    std::fprintf(stderr, "zyrak: a model named '%s' exists (use --replace)\n", name.c_str());
    return false;
  }
  if (r < 0) {
    std::fprintf(stderr, "zyrak: %s cannot be added (%d)\n", csv.c_str(), r);
    return false;
  }
  return true;
}

struct ModelInfo {
  std::string name;
  double start = 0, end = 0, step = 0;
  int32_t tag = 0, points = 0;
  std::vector<double> data;
};

std::vector<ModelInfo> Models() {
  std::vector<ModelInfo> out;
  const int32_t count = zyrakGetModelNo();
  for (int32_t k = 0; k < count; ++k) {
    ModelInfo m;
    char name[80];
    double* data = nullptr;
    if (zyrakGetModelInfo(&k, name, &m.start, &m.end, &m.step, &m.tag, &data, &m.points) < 0) break;
    m.name = name;
    m.data.assign(data, data + m.points);
    out.push_back(std::move(m));
  }
  return out;
}

int ListProject(const std::string& path, const std::string& projectName) {
  const auto models = Models();
  std::printf("project '%s' (%s): %zu model%s\n", projectName.c_str(), path.c_str(), models.size(),
              models.size() == 1 ? "" : "s");
  for (const auto& m : models)
    std::printf("  %-24s %6d points  x %g .. %g step %g  tag %d\n", m.name.c_str(), m.points, m.start,
                m.start + m.step * (m.points - 1), m.step, m.tag);
  return 0;
}

int RunProject(const Args& args) {
  if (args.size() < 2) {
    Usage();
    return 2;
  }
  const std::string& verb = args[0];
  const std::string& file = args[1];
  if (verb == "new") {
    if (args.size() < 4) {
      std::fprintf(stderr, "zyrak: a new project needs a name and at least one model (a .zrk holds one or more)\n");
      return 2;
    }
    int32_t mode = 1;
    std::string name = args[2];
    zyrakCreateProject(&mode, name.data());
    for (std::size_t i = 3; i < args.size(); ++i)
      if (!AddModel(args[i], ModelName(args[i]), 0, 0)) return 1;
    return SaveProject(file) ? 0 : 1;
  }
  std::string projectName;
  if (!LoadProject(file, &projectName)) return 1;
  if (verb == "list" || verb == "load") return ListProject(file, projectName);
  if (verb == "save") {
    if (args.size() != 3) {
      Usage();
      return 2;
    }
    return SaveProject(args[2]) ? 0 : 1;
  }
  if (verb == "add") {
    if (args.size() < 3) {
      Usage();
      return 2;
    }
    std::string name = ModelName(args[2]);
    int32_t tag = 0, replace = 0;
    for (std::size_t i = 3; i < args.size(); ++i) {
      if (args[i] == "--replace") {
        replace = 1;
      } else if (args[i] == "--name" && i + 1 < args.size()) {
        name = args[++i];
      } else if (args[i] == "--tag" && i + 1 < args.size()) {
        tag = std::atoi(args[++i].c_str());
      } else {
        Usage();
        return 2;
      }
    }
    if (!AddModel(args[2], name, tag, replace)) return 1;
    return SaveProject(file) ? 0 : 1;
  }
  if (verb == "rename" && args.size() == 4) {
    const int32_t r = zyrakRenameModel(args[2].c_str(), args[3].c_str());
    if (r != 1) {
      std::fprintf(stderr, "zyrak: %s\n",
                   r == -4 ? "the names are the same" : r == -2 ? "the new name is taken" : "no such model");
      return 1;
    }
    return SaveProject(file) ? 0 : 1;
  }
  if (verb == "delete" && args.size() == 3) {
    const int32_t r = zyrakDeleteModel(args[2].c_str());
    if (r < 0) {
      std::fprintf(stderr, "zyrak: no model named '%s'\n", args[2].c_str());
      return 1;
    }
    return SaveProject(file) ? 0 : 1;
  }
  Usage();
  return 2;
}

int RunCalibrate(const Args& args) {
  int32_t method = 1;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--method" && i + 1 < args.size())
      method = std::atoi(args[++i].c_str());
    else
      files.push_back(args[i]);
  }
  if (files.empty()) {
    Usage();
    return 2;
  }
  std::size_t length = 0;
  for (std::size_t k = 0; k < files.size(); ++k) {
    Grid g;
    if (!LoadGrid(files[k], g)) return 1;
    if (k == 0) length = g.y.size();
    if (g.y.size() != length) {
      std::fprintf(stderr, "zyrak: %s has %zu points, the first spectrum %zu\n", files[k].c_str(), g.y.size(), length);
      return 1;
    }
    const int32_t last = static_cast<int32_t>(length) - 1;
    if (zyrakBuildCalibration(k == 0 ? 0 : 1, 0, last, 1, g.y.data(), method) != 1) {
      std::fprintf(stderr, "zyrak: %s cannot be accumulated\n", files[k].c_str());
      return 1;
    }
  }
  const int32_t last = static_cast<int32_t>(length) - 1;
  if (zyrakBuildCalibration(-99, 0, last, 1, nullptr, method) != 99) return 1;
  std::printf("ModelCal.zrk: calibration of %zu points from %zu spectra\n", length, files.size());
  return 0;
}

// The length ModelCal.zrk was built for (its first little-endian int32), so
// that a sample of another length is refused before the library reads it.
int32_t CalibrationLength() {
  std::ifstream f("ModelCal.zrk", std::ios::binary);
  unsigned char b[4] = {};
  if (!f.read(reinterpret_cast<char*>(b), 4)) return -1;
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

int ClassifyByPeaks(const Grid& sample, int32_t method, double threshold) {
  const int32_t length = CalibrationLength();
  if (length < 0) {
    std::fprintf(stderr, "zyrak: no ModelCal.zrk in the current directory (run 'zyrak identify calibrate')\n");
    return 1;
  }
  if (static_cast<int32_t>(sample.y.size()) != length) {
    std::fprintf(stderr, "zyrak: the sample has %zu points, the calibration %d\n", sample.y.size(), length);
    return 1;
  }
  double score = threshold;
  const int32_t r = zyrakClassify(method, sample.y.data(), &score, 0);
  if (r == -2) return 1;
  std::printf("%s (score %.4f, threshold %.4f)\n", r == 1 ? "match" : "no match", score, threshold);
  return 0;
}

int ClassifyByModels(const Grid& sample, const std::string& project, int32_t method, int32_t preprocess) {
  if (!LoadProject(project)) return 1;
  InitDevices();  // the comparison runs only once a spectrometer has been discovered
  int32_t tag = 0;
  double best = 0;
  char bestName[80] = "";
  zyrakClassifyModel(&method, &preprocess, &sample.start, &sample.end, &sample.step, &tag, sample.y.data(), &best,
                     bestName);
  if (best == -100.0)
    std::fprintf(stderr, "zyrak: no spectrometer found; the comparison needs one (try --sim)\n");
  // The exports give the best model only; each model's own score comes from a
  // project holding that model alone.
  const auto models = Models();
  std::printf("best: %s  score %.6f\n", bestName, best);
  for (const auto& m : models) {
    int32_t mode = 1;
    char name[] = "one model";
    zyrakCreateProject(&mode, name);
    double score = 0;
    char unused[80];
    zyrakAddProject(m.name.c_str(), &m.start, &m.end, &m.step, &m.tag, m.data.data(), 0);
    zyrakClassifyModel(&method, &preprocess, &sample.start, &sample.end, &sample.step, &tag, sample.y.data(), &score,
                       unused);
    std::printf("  %-24s %.6f\n", m.name.c_str(), score);
  }
  return 0;
}

int RunClassify(const Args& args) {
  if (args.empty()) {
    Usage();
    return 2;
  }
  std::string project;
  bool byPeaks = false;
  int32_t method = -1, preprocess = 0;
  double threshold = 10.0;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const bool more = i + 1 < args.size();
    if (args[i] == "--project" && more) {
      project = args[++i];
    } else if (args[i] == "--calibration") {
      byPeaks = true;
    } else if (args[i] == "--method" && more) {
      method = std::atoi(args[++i].c_str());
    } else if (args[i] == "--preprocess" && more) {
      preprocess = std::atoi(args[++i].c_str());
    } else if (args[i] == "--threshold" && more) {
      threshold = std::atof(args[++i].c_str());
    } else {
      Usage();
      return 2;
    }
  }
  if (byPeaks == !project.empty()) {
    std::fprintf(stderr, "zyrak: classify needs either --project PROJECT.zrk or --calibration\n");
    return 2;
  }
  Grid sample;
  if (!LoadGrid(args[0], sample)) return 1;
  if (byPeaks) return ClassifyByPeaks(sample, method < 0 ? 1 : method, threshold);
  return ClassifyByModels(sample, project, method < 0 ? 1 : method, preprocess);
}

}  // namespace

int RunIdentify(const Args& args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    Usage();
    return args.empty() ? 2 : 0;
  }
  const Args rest(args.begin() + 1, args.end());
  if (args[0] == "project") return RunProject(rest);
  if (args[0] == "calibrate") return RunCalibrate(rest);
  if (args[0] == "classify") return RunClassify(rest);
  Usage();
  return 2;
}

}  // namespace zyrak::cli
