#include "ident/Comparison.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "ident/Filters.h"
#include "ident/WorkFileOpen.h"

namespace zyrak::ident {

namespace {

// The normalisation window is 5 .. n - 6, the slope window 6 .. n - 6.
constexpr int64_t kFirst = 5;
constexpr int64_t kLastFromEnd = 6;

// "%f \t%f\r\n" per point. to_chars with six fixed decimals gives the same
// text as printf's %f, several times faster, and the file is written at once.
void WriteDump(const std::filesystem::path& path, std::span<const double> model, std::span<const double> sample) {
  std::string text;
  text.reserve(model.size() * 32);
  char buf[400];  // %f of the largest double needs 309 digits and 6 decimals
  auto put = [&](double v) {
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    text.append(buf, r.ptr);
  };
  for (std::size_t i = 0; i < model.size(); ++i) {
    put(model[i]);
    text += " \t";
    put(sample[i]);
    text += "\r\n";
  }
  const WorkFile f = OpenWorkFileForWriting(path);
  if (f) std::fwrite(text.data(), 1, text.size(), f.get());
}

// Sum of term(from .. last) in four interleaved running sums, so the adds do
// not each wait for the one before; the order only moves the last bits.
template <class Term>
double LaneSum(int64_t from, int64_t last, Term term) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int64_t i = from;
  for (; i + 3 <= last; i += 4) {
    s0 += term(i);
    s1 += term(i + 1);
    s2 += term(i + 2);
    s3 += term(i + 3);
  }
  for (; i <= last; ++i) s0 += term(i);
  return (s0 + s1) + (s2 + s3);
}

bool SameGrid(const DEZ::CPixelData& a, const DEZ::CPixelData& b) {
  return a.nPoints == b.nPoints && std::memcmp(&a.dStart, &b.dStart, sizeof(double)) == 0 &&
         std::memcmp(&a.dStep, &b.dStep, sizeof(double)) == 0;
}

// The sample as one model grid sees it, and the model side's working copy.
// Models of one project nearly always share a grid, so the sample is
// resampled, preprocessed and normalised once per grid, not once per model.
class Comparer {
 public:
  Comparer(int32_t method, int32_t preprocess, const DEZ::CPixelData& sample, bool devicesPresent)
      : method_(method), preprocess_(preprocess), sample_(sample), devicesPresent_(devicesPresent) {}

  double Score(const DEZ::CPixelData& model, const std::filesystem::path& dumpPath) {
    if (!devicesPresent_) return -1.0;
    const auto n = static_cast<std::size_t>(model.nPoints);
    if (!haveGrid_ || !SameGrid(model, grid_)) {
      grid_.dStart = model.dStart;
      grid_.dStep = model.dStep;
      grid_.nPoints = model.nPoints;
      raw_.resize(n);
      Resample(sample_, model, raw_);
      haveGrid_ = true;
      if (n >= kMinComparePoints) {
        if (!PreprocessForCompare(preprocess_, raw_, b_)) b_ = raw_;
        Normalise(b_);
      }
    }
    if (!dumpPath.empty()) WriteDump(dumpPath, std::span(model.pData).first(n), raw_);
    if (n < kMinComparePoints) return 1.0;
    // The model is read where it lies and scaled as the measure reads it; with
    // its factor kept from an earlier comparison that is one pass, no copy.
    std::span<const double> a(model.pData.data(), n);
    if (PreprocessForCompare(preprocess_, a, a_)) return MeasureDissimilarity(method_, a_, b_, NormalisingFactor(a_));
    double factor = model.cachedFactor;
    if (factor == 0.0) {
      factor = NormalisingFactor(a);
      if (!model.dataShared) model.cachedFactor = factor;
    }
    return MeasureDissimilarity(method_, a, b_, factor);
  }

 private:
  int32_t method_;
  int32_t preprocess_;
  const DEZ::CPixelData& sample_;
  bool devicesPresent_;
  bool haveGrid_ = false;
  DEZ::CPixelData grid_;
  std::vector<double> raw_, a_, b_;
};

}  // namespace

void Resample(const DEZ::CPixelData& sample, const DEZ::CPixelData& model, std::span<double> out) {
  const double* data = sample.pData.data();
  const auto count = static_cast<int64_t>(sample.pData.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double x = static_cast<double>(i) * model.dStep + model.dStart;
    if (!(x >= sample.dStart && x <= sample.dEnd) || count == 0) {
      out[i] = 0.0;
      continue;
    }
    // The 1e-7 keeps a point that lands on a sample point, up to rounding, on
    // that point rather than on the one before.
    const double q = (x - sample.dStart) / sample.dStep + 1e-7;
    if (!(q < static_cast<double>(count - 1))) {
      out[i] = data[count - 1];
      continue;
    }
    const auto k = static_cast<int64_t>(q);
    const double xk = static_cast<double>(k) * sample.dStep + sample.dStart;
    out[i] = (data[k + 1] - data[k]) * (x - xk) / sample.dStep + data[k];
  }
}

bool PreprocessForCompare(int32_t preprocess, std::span<const double> in, std::vector<double>& out) {
  int32_t derivative = -1;
  if (preprocess == kSmooth) derivative = 0;
  if (preprocess == kFirstDerivative) derivative = 1;
  if (preprocess == kSecondDerivative) derivative = 2;
  if (derivative < 0) return false;
  out.assign(in.size(), 0.0);
  SavGol11(in, out, derivative);
  return true;
}

double LargestInWindow(std::span<const double> data) {
  const auto n = static_cast<int64_t>(data.size());
  // Four running maxima so the comparisons do not wait on each other; the
  // maximum does not depend on the order it is taken in. A NaN never
  // replaces a value, as in a plain "strictly larger" scan.
  double m0 = 0.0, m1 = 0.0, m2 = 0.0, m3 = 0.0;
  int64_t i = kFirst;
  for (; i + 3 <= n - kLastFromEnd; i += 4) {
    m0 = std::max(m0, std::fabs(data[i]));
    m1 = std::max(m1, std::fabs(data[i + 1]));
    m2 = std::max(m2, std::fabs(data[i + 2]));
    m3 = std::max(m3, std::fabs(data[i + 3]));
  }
  for (; i <= n - kLastFromEnd; ++i) m0 = std::max(m0, std::fabs(data[i]));
  return std::max(std::max(m0, m1), std::max(m2, m3));
}

double NormalisingFactor(std::span<const double> data) {
  const double largest = LargestInWindow(data);
  return largest != 0.0 ? 1.0 / largest : 1.0;
}

void Normalise(std::span<double> data) {
  const auto n = static_cast<int64_t>(data.size());
  const double factor = NormalisingFactor(data);
  for (int64_t i = kFirst; i <= n - kLastFromEnd; ++i) data[i] *= factor;
}

double MeasureDissimilarity(int32_t method, std::span<const double> as, std::span<const double> b, double aScale) {
  const auto n = static_cast<int64_t>(as.size());
  const auto a = [&](int64_t i) { return as[i] * aScale; };
  const int64_t w0 = kFirst, d0 = kFirst + 1, last = n - kLastFromEnd;
  const auto wCount = static_cast<double>(n - 10), dCount = static_cast<double>(n - 11);
  switch (method) {
    case kCorrelationDistance: {
      double ab = 0.0, aa = 0.0, bb = 0.0;
      for (int64_t i = w0; i <= last; ++i) {
        ab += a(i) * b[i];
        aa += a(i) * a(i);
        bb += b[i] * b[i];
      }
      const double r = ab / (std::sqrt(aa) * std::sqrt(bb));
      // Rounding can put r of a spectrum and itself a hair above 1; the
      // distance is then 0, not the NaN a negative root would give.
      const double gap = 1.0 - r;
      return std::sqrt(gap < 0.0 ? 0.0 : gap);
    }
    case kSlopeMeanAbs:
      return LaneSum(d0, last, [&](int64_t i) { return std::fabs((a(i) - a(i - 1)) - (b[i] - b[i - 1])); }) /
             dCount;
    case kSlopeRms:
      return std::sqrt(LaneSum(d0, last,
                               [&](int64_t i) {
                                 const double d = (a(i) - a(i - 1)) - (b[i] - b[i - 1]);
                                 return d * d;
                               }) /
                       dCount);
    case kMeanAbs:
      return LaneSum(w0, last, [&](int64_t i) { return std::fabs(a(i) - b[i]); }) / wCount;
    case kRms:
      return std::sqrt(LaneSum(w0, last,
                               [&](int64_t i) {
                                 const double d = a(i) - b[i];
                                 return d * d;
                               }) /
                       wCount);
    case kCenteredCorrelation: {
      double sa = 0.0, sb = 0.0;
      for (int64_t i = w0; i <= last; ++i) {
        sa += a(i);
        sb += b[i];
      }
      const double ma = sa / wCount, mb = sb / wCount;
      double ab = 0.0, aa = 0.0, bb = 0.0;
      for (int64_t i = w0; i <= last; ++i) {
        const double da = a(i) - ma, db = b[i] - mb;
        ab += da * db;
        aa += da * da;
        bb += db * db;
      }
      return 1.0 - (ab * ab) / (aa * bb);
    }
    case kSlopeCorrelation: {
      double ab = 0.0, aa = 0.0, bb = 0.0;
      for (int64_t i = d0; i <= last; ++i) {
        const double da = a(i) - a(i - 1), db = b[i] - b[i - 1];
        ab += da * db;
        aa += da * da;
        bb += db * db;
      }
      return 1.0 - (ab * ab) / (aa * bb);
    }
    default:
      return 1.0;
  }
}

double Compare(int32_t method, int32_t preprocess, const DEZ::CPixelData& model, const DEZ::CPixelData& sample,
               bool devicesPresent, const std::filesystem::path& dumpPath) {
  return Comparer(method, preprocess, sample, devicesPresent).Score(model, dumpPath);
}

int32_t ClassifyModel(IdentState& s, bool devicesPresent, int32_t method, int32_t preprocess,
                      const DEZ::CPixelData& sample, double& score, char* bestName) {
  auto& project = s.project;
  bestName[0] = '\0';
  if (project.lstModels.empty()) return 1;
  Comparer comparer(method, preprocess, sample, devicesPresent);
  const std::filesystem::path dump = s.WorkFile(kComparisonDumpName);
  double bestScore = 0.0;
  int32_t k = 0;
  const auto lastModel = std::prev(project.lstModels.end());
  for (auto it = project.lstModels.begin(); it != project.lstModels.end(); ++it, ++k) {
    const DEZ::CPixelData& model = **it;
    double d = comparer.Score(model, it == lastModel ? dump : std::filesystem::path());
    if (d > 1.0) d = 1.0;
    if (k < DEZ::kScoreSlots) project.dScores[k] = d;
    const bool better = k == 0 || d < bestScore || (std::isnan(bestScore) && !std::isnan(d));
    if (!better) continue;
    bestScore = d;
    const std::size_t len = strnlen(model.szName, DEZ::kNameSize - 1);
    std::memcpy(bestName, model.szName, len);
    bestName[len] = '\0';
  }
  score = bestScore * 100.0;
  return 1;
}

}  // namespace zyrak::ident
