// The process-wide identification state: the open project and its models, the
// peak-table calibration being built or in use, and the sample table and HQI
// of the last classification. One instance lives in the Library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ident/ComparisonDump.h"
#include "ident/PeakTable.h"
#include "ident/ProjectData.h"

namespace zyrak::ident {

struct IdentState {
  DEZ::CProjectData project;

  PeakTable calibration;  // in memory; also in ModelCal.zrk
  PeakTable sample;       // peaks of the last classified sample
  int32_t calibLength = 0;
  double noise = 0.0;
  std::vector<double> accumulation;  // empty: no accumulation running
  uint32_t accumulated = 0;
  int32_t edgeMargin = 2;
  double hqi = 0.0;

  // Where ModelCal.zrk and ExcelData.txt live; empty means the current
  // directory, as applications expect. Tests point it at a scratch folder.
  std::filesystem::path workDir;

  // What the last classification wrote to ExcelData.txt.
  ComparisonDump dump;

  std::filesystem::path WorkFile(const char* name) const { return workDir.empty() ? name : workDir / name; }
};

}  // namespace zyrak::ident
