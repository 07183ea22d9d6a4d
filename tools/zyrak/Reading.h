// Readying a channel and reading spectra from it through the public API,
// shared by the commands that measure (acquire, color).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zyrak::cli {

struct ReadSettings {
  int32_t channel = 0;
  int32_t timeMs = 100;
  int32_t count = 1;       // spectra averaged
  int32_t pixels = 2048;   // what the channel is readied with
  int32_t mode = -1;       // input mode; -1: 1 on a UsbType 3 instrument, else 0
  bool trigger = false;
  bool progress = false;   // "spectrum k/K" on stderr
};

// Discovers, readies the channel (once per process) and checks it is there.
// False with `error` set otherwise.
bool ReadyChannel(ReadSettings& s, std::string& error);

// The mean of s.count spectra at s.timeMs, one value per pixel. False with
// `error` set when a read fails.
bool ReadMeanSpectrum(const ReadSettings& s, std::vector<double>& mean, std::string& error);

}  // namespace zyrak::cli
