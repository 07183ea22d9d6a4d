/*
 * CProjectData owns its models through unique_ptr in a list, so a copy duplicates every model and
 * At walks the list. NewProject, AddModel and Clear keep nModels beside the list.
 */
#include "ident/ProjectData.h"

#include <algorithm>
#include <iterator>

namespace zyrak::ident::DEZ {

CProjectData& CProjectData::operator=(const CProjectData& other) {
  if (this == &other) return *this;
  nHeaderA = other.nHeaderA;
  nModels = other.nModels;
  nBaseModels = other.nBaseModels;
  nScoreSlots = other.nScoreSlots;
  nHeaderB = other.nHeaderB;
  dScores = other.dScores;
  strName = other.strName;
  lstModels.clear();
  // Each model is copied into a new allocation, so the copy shares no model with other.
  for (const auto& m : other.lstModels) lstModels.push_back(std::make_unique<CPixelData>(*m));
  return *this;
}

void CProjectData::Clear() {
  lstModels.clear();
  nModels = 0;
}

CPixelData* CProjectData::Find(std::string_view name) {
  for (auto& m : lstModels)
    if (m->Name() == name) return m.get();
  return nullptr;
}

CPixelData* CProjectData::At(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(lstModels.size())) return nullptr;
  // std::next walks the list, so lookup by position takes time linear in index.
  return std::next(lstModels.begin(), index)->get();
}

int32_t NewProject(CProjectData& project, std::string_view name) {
  project.Clear();
  project.strName = std::string(name);
  project.nScoreSlots = kScoreSlots;
  project.nHeaderB = 0;
  return 1;
}

int32_t AddModel(CProjectData& project, std::string_view name, double start, double end, double step,
                 int32_t tag, const double* data, int32_t replace) {
  // The name is cut before comparing, so a longer name matches the stored 79-character one.
  name = name.substr(0, std::min(name.size(), kNameSize - 1));
  if (PointCount(start, end, step) < 0) return -2;
  for (auto& m : project.lstModels) {
    if (m->Name() != name) continue;
    if (replace == 0) return -2;
    // Replacing keeps the list position and the count; reassigning the pointer deletes the old
    // model.
    m = std::make_unique<CPixelData>(name, start, end, step, tag, data);
    return project.nModels;
  }
  project.lstModels.push_back(std::make_unique<CPixelData>(name, start, end, step, tag, data));
  return ++project.nModels;
}

int32_t CompleteProject(const CProjectData& project) {
  if (project.nBaseModels < project.nModels && project.lstModels.size() < 20) return -1;
  return project.nModels;
}

}  // namespace zyrak::ident::DEZ
