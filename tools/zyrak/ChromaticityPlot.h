// The CIE 1931 chromaticity diagram: the spectrum locus, the Planckian locus
// with temperature marks, and a measured point. Both loci are computed by the
// library's own colour calculation (zyrakColorCal on monochromatic lines and
// on Planck radiators), so the diagram agrees with the numbers `zyrak color`
// prints; the library's colour state is overwritten by them.
#pragma once

#include <string>
#include <vector>

namespace zyrak::cli {

struct LocusPoint {
  double at;  // nm for the spectrum locus, kelvin for the Planckian locus
  double x, y;
};

// observer 0 (2 degrees) or 1 (10 degrees); empty when the library cannot
// compute colour (no instrument, no colour table).
std::vector<LocusPoint> SpectrumLocus(int observer);
std::vector<LocusPoint> PlanckianLocus(int observer);

struct ChromaticityRequest {
  std::string title;
  std::string subtitle;
  int observer = 0;
  double x = 0, y = 0;
  double cct = 0;
};

// kOk, or an exit status after a message.
int WriteChromaticityPlot(const ChromaticityRequest& r, const std::string& path);

}  // namespace zyrak::cli
