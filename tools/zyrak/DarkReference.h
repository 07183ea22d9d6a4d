// Where the dark signal and the reference come from for `zyrak acquire`:
//
//   FILE         an earlier `zyrak acquire` CSV (counts) of the same channel
//   capture      read now, after the user has blocked the light (or put the
//                reference in place) and pressed Enter; with --shutter the
//                instrument's own shutter is closed for the dark instead;
//                --yes skips the questions when the light is already arranged
//   extrapolate  (dark only) two reads at T and 2T: 2 S(T) - S(2T) is the
//                signal at zero exposure, the offset the detector adds to
//                every read, without touching the light
#pragma once

#include <string>
#include <vector>

#include "Reading.h"

namespace zyrak::cli {

struct CaptureOptions {
  bool yes = false;      // do not ask; the light is already as it must be
  bool shutter = false;  // close the instrument's shutter for the dark
};

// Counts per pixel in `out`, and a description for the header block
// ("file dark.csv", "captured, shutter closed", ...). kOk or an exit status
// after a message. `what` is "dark" or "reference". The caller checks the
// length against the spectrum's.
int ObtainCounts(const std::string& what, const std::string& source, const ReadSettings& read,
                 const CaptureOptions& capture, std::vector<double>& out, std::string& described);

// Asks the user to arrange the light for the sample after a capture that
// asked for something else. kOk, or kFailed when standard input ended.
int AskForSample(const CaptureOptions& capture);

}  // namespace zyrak::cli
