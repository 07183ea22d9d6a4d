// Any bytes as a project file: the loader must refuse or accept them without
// reading past the end, allocating what the bytes cannot hold, or crashing;
// what it accepts must write back to the same models.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <span>

#include "ident/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zyrak::ident;
  DEZ::CProjectData project;
  if (ParseProject(std::span(data, size), project) != 1) {
    if (!project.lstModels.empty()) std::abort();  // a refusal leaves nothing behind
    return 0;
  }
  if (project.nModels != static_cast<int32_t>(project.lstModels.size())) std::abort();
  const std::tm when{};
  const auto bytes = SerializeProject(project, when);
  DEZ::CProjectData again;
  if (ParseProject(bytes, again) != 1 || again.nModels != project.nModels) std::abort();
  auto a = project.lstModels.begin();
  for (const auto& m : again.lstModels) {
    if (m->Name() != (*a)->Name() || m->pData.size() != (*a)->pData.size()) std::abort();
    ++a;
  }
  return 0;
}
