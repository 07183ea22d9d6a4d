// A fresh library per test, with the identification files in a scratch folder,
// messages and file dialogs recorded, and synthetic spectra (Gaussian peaks on
// a sloping baseline).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MessageRecorder.h"
#include "api/TheLibrary.h"
#include "zyrakusb.h"

namespace zyrak::ident::test {

// One Gaussian peak: the centre in points, the height above the baseline, and the width as the
// standard deviation in points.
struct Peak {
  double centre;
  double height;
  double width = 3.0;
};

// y[i] = baseline + slope * i + the sum of height * exp(-0.5 * ((i - centre) / width)^2). With the
// defaults, i = 100 and a peak {100, 900} give 100 + 5 + 900 = 1005.
inline std::vector<double> Spectrum(int n, const std::vector<Peak>& peaks, double baseline = 100.0,
                                    double slope = 0.05) {
  std::vector<double> y(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    double v = baseline + slope * i;
    for (const auto& p : peaks) v += p.height * std::exp(-0.5 * std::pow((i - p.centre) / p.width, 2));
    y[static_cast<std::size_t>(i)] = v;
  }
  return y;
}

// A file that cannot be opened reads as an empty vector, because both iterators then compare equal
// at once.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The file is truncated first, so an empty vector leaves an empty file.
inline void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class IdentTest : public ::testing::Test {
 protected:
  // Each test gets a fresh library, its own scratch folder from mkdtemp, and a device marked
  // present, so comparisons run and files land in dir_.
  void SetUp() override {
    Library& lib = ResetLibrary();
    char tmpl[] = "/tmp/zyrak-ident-XXXXXX";
    dir_ = mkdtemp(tmpl);
    lib.ident.workDir = dir_;
    lib.devicesPresent = 1;
    messages.Attach(lib.ui);
    lib.ui.SetFileDialogHandler(&AnswerDialog, this);
  }
  void TearDown() override {
    ResetLibrary();
    // Removal errors go into ec, so teardown never throws.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  IdentState& State() { return TheLibrary().ident; }
  std::filesystem::path File(const std::string& name) const { return dir_ / name; }

  // Adds a model on the grid start, start + 1, ... holding every value.
  int32_t Add(const std::string& name, const std::vector<double>& y, double start = 400.0, int32_t replace = 0,
              int32_t tag = 0) {
    const double step = 1.0, end = start + static_cast<double>(y.size());
    return zyrakAddProject(name.c_str(), &start, &end, &step, &tag, y.data(), replace);
  }

  std::filesystem::path dir_;
  testing::MessageRecorder messages;
  // The next file dialog's answer; empty = Cancel. The dialogs asked, as
  // "save|filter|ext" or "open|filter|ext".
  std::string dialogAnswer;
  std::vector<std::string> dialogs;

 private:
  // Records each dialog as "save|filter|ext" or "open|filter|ext". It answers Cancel (0) when
  // dialogAnswer is empty or would not fit in size bytes with its NUL; otherwise it copies the
  // answer into path and returns 1.
  static int32_t ZYRAK_CALL AnswerDialog(void* user, int32_t save, const char* filter, const char* ext,
                                         char* path, int32_t size) {
    auto* self = static_cast<IdentTest*>(user);
    self->dialogs.push_back(std::string(save ? "save|" : "open|") + filter + "|" + ext);
    if (self->dialogAnswer.empty() || static_cast<int32_t>(self->dialogAnswer.size()) >= size) return 0;
    std::snprintf(path, static_cast<std::size_t>(size), "%s", self->dialogAnswer.c_str());
    return 1;
  }
};

}  // namespace zyrak::ident::test
