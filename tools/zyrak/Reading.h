// Readying a channel and reading spectra from it through the public API,
// shared by the commands that measure (acquire, color).
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "InstrumentInfo.h"

namespace zyrak::cli {

struct ReadSettings {
  int32_t channel = 0;
  int32_t timeMs = 100;
  int32_t count = 1;       // spectra averaged
  int32_t pixels = 0;      // what the channel is readied with; 0: the instrument's parameter text says
  int32_t mode = -1;       // input mode; -1: the instrument's (InputModeFor)
  bool trigger = false;
  int32_t retries = 2;     // further attempts after a failed read
};

// The options --channel --time --count --pixels --retries (and --trigger and
// --mode when `modeOption` names the input-mode option).
void AddReadOptions(CLI::App& command, ReadSettings& s, const std::string& modeOption, bool withTrigger);

// Discovers, checks the channel has an instrument and readies it, with the
// pixel count and input mode its parameter text gives unless the settings
// name them (`info`, when given, receives what the instrument said). An exit
// status: kOk, or kNoInstrument / kFailed after a message.
int ReadyChannel(ReadSettings& s, InstrumentInfo* info = nullptr);

// The mean of s.count spectra at s.timeMs, one value per pixel. A read that
// fails is tried again up to s.retries times ("channel 0 not answering,
// retry 2 of 3"); a trigger wait says what it waits for. A read that reports
// pixels but leaves every one at zero (an input mode the library has no
// conversion for) is a failure that names the mode. kOk, or kFailed after a
// message.
int ReadMeanSpectrum(const ReadSettings& s, std::vector<double>& mean);

}  // namespace zyrak::cli
