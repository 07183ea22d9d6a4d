/*
 * Every function here works directly on the project's model list and its nModels counter: names go
 * through each model's fixed 80-byte field, positions through CProjectData::At, and names through
 * Find or a plain walk of the list.
 */
#include "ident/ModelManagement.h"

#include <algorithm>
#include <cstring>

namespace zyrak::ident {

int32_t RetrieveModel(const DEZ::CProjectData& project, int32_t index) {
  return project.nModels >= index ? 1 : -1;
}

int32_t GetModelNames(const DEZ::CProjectData& project, char* names, int32_t& count) {
  count = project.nModels;
  // k counts the fields actually written, so the result depends on the list holding models rather
  // than on nModels.
  std::size_t k = 0;
  for (const auto& m : project.lstModels) {
    const auto name = m->Name();
    char* field = names + DEZ::kNameSize * k++;
    std::memcpy(field, name.data(), name.size());
    field[name.size()] = '\0';
  }
  return k > 0 ? 1 : -1;
}

int32_t GetModelInfo(DEZ::CProjectData& project, int32_t index, char* name, double& start, double& end,
                     double& step, int32_t& tag, double*& data, int32_t& points) {
  DEZ::CPixelData* m = project.At(index);
  if (m == nullptr || index >= project.nModels) return -1;
  const auto n = m->Name();
  std::memcpy(name, n.data(), n.size());
  name[n.size()] = '\0';
  start = m->dStart;
  end = m->dEnd;
  step = m->dStep;
  tag = m->nTag;
  data = m->pData.data();
  // The caller now holds a pointer into pData, so the model is marked shared and its cached factor
  // is dropped.
  m->dataShared = true;
  m->cachedFactor = 0.0;
  points = m->nPoints;
  return project.nModels;
}

int32_t RenameModel(DEZ::CProjectData& project, std::string_view oldName, std::string_view newName) {
  if (oldName == newName) return -4;
  newName = newName.substr(0, std::min(newName.size(), DEZ::kNameSize - 1));
  if (project.Find(newName) != nullptr) return -2;
  DEZ::CPixelData* m = project.Find(oldName);
  if (m == nullptr) return -1;
  m->SetName(newName);
  return 1;
}

int32_t DeleteModel(DEZ::CProjectData& project, std::string_view name) {
  for (auto it = project.lstModels.begin(); it != project.lstModels.end(); ++it) {
    if ((*it)->Name() != name) continue;
    // Erasing the unique_ptr deletes the model, and the count is lowered to match.
    project.lstModels.erase(it);
    return --project.nModels;
  }
  return -1;
}

}  // namespace zyrak::ident
