// The identification exports: argument checks, one call into src/ident, its
// code. A null pointer the call must read or write is refused with -2.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/Status.h"
#include "core/ExportGuard.h"
#include "api/TheLibrary.h"
#include "ident/Calibration.h"
#include "ident/Comparison.h"
#include "ident/ModelManagement.h"
#include "ident/ProjectData.h"
#include "ident/ProjectFile.h"
#include "zyrakusb.h"

namespace {

using zyrak::Guard;
using zyrak::TheLibrary;
namespace ident = zyrak::ident;
namespace DEZ = zyrak::ident::DEZ;



DEZ::CProjectData& Project() { return TheLibrary().ident.project; }

void CopyName(char* dst, const std::string& name) {
  const std::size_t len = std::min(name.size(), DEZ::kNameSize - 1);
  std::memcpy(dst, name.data(), len);
  dst[len] = '\0';
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakCreateProject(int32_t* mode, char* text) {
  return Guard([&]() -> int32_t {
    if (mode == nullptr) return zyrak::status::kRefused;
    if (*mode != 1 && *mode != 2 && *mode != 4) return 1;
    if (text == nullptr) return zyrak::status::kRefused;
    auto& lib = TheLibrary();
    if (*mode == 1) return ident::DEZ::NewProject(lib.ident.project, DEZ::StoredName(text));
    if (*mode == 4) return ident::SaveProject(lib.ident.project, text, lib.ui);
    const int32_t result = ident::LoadProject(lib.ident.project, text, lib.ui);
    CopyName(text, lib.ident.project.strName);
    return result;
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakAddProject(const char* name, const double* start, const double* end,
                                             const double* step, const int32_t* tag, const double* data,
                                             int32_t replace) {
  return Guard([&]() -> int32_t {
    if (name == nullptr || start == nullptr || end == nullptr || step == nullptr || tag == nullptr)
      return zyrak::status::kRefused;
    if (data == nullptr && DEZ::PointCount(*start, *end, *step) != 0) return zyrak::status::kRefused;
    return DEZ::AddModel(Project(), DEZ::StoredName(name), *start, *end, *step, *tag, data, replace);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakCompleteProject(void) {
  return Guard([&]() -> int32_t { return DEZ::CompleteProject(Project()); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakBuildCalibration(int32_t mode, int32_t start, int32_t end, int32_t step,
                                                   const double* spectrum, int32_t method) {
  return Guard([&]() -> int32_t {
    auto& lib = TheLibrary();
    return ident::BuildCalibration(lib.ident, lib.ui, mode, start, end, step, spectrum, method);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakClassify(int32_t method, const double* spectrum, double* threshold,
                                           int32_t /*unused*/) {
  return Guard([&]() -> int32_t {
    if (spectrum == nullptr || threshold == nullptr) return zyrak::status::kRefused;
    auto& lib = TheLibrary();
    return ident::Classify(lib.ident, lib.ui, method, spectrum, *threshold);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakClassifyModel(const int32_t* method, const int32_t* preprocess,
                                                const double* start, const double* end, const double* step,
                                                const int32_t* tag, const double* data, double* score,
                                                char* bestName) {
  return Guard([&]() -> int32_t {
    if (method == nullptr || preprocess == nullptr || start == nullptr || end == nullptr || step == nullptr ||
        tag == nullptr || score == nullptr || bestName == nullptr)
      return zyrak::status::kRefused;
    const int32_t points = DEZ::PointCount(*start, *end, *step);
    if (points < 0 || (points > 0 && data == nullptr)) return zyrak::status::kRefused;
    const DEZ::CPixelData sample("Sample", *start, *end, *step, *tag, data);
    auto& lib = TheLibrary();
    return ident::ClassifyModel(lib.ident, lib.devicesPresent != 0, *method, *preprocess, sample, *score,
                                bestName);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetModelNo(void) {
  return Guard([&]() -> int32_t { return Project().nModels; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakRetrieveModel(const int32_t* index) {
  return Guard([&]() -> int32_t {
    if (index == nullptr) return zyrak::status::kRefused;
    return ident::RetrieveModel(Project(), *index);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetModelName(char* names, int32_t* count) {
  return Guard([&]() -> int32_t {
    if (names == nullptr || count == nullptr) return zyrak::status::kRefused;
    return ident::GetModelNames(Project(), names, *count);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetModelInfo(const int32_t* index, char* name, double* start, double* end,
                                               double* step, int32_t* tag, double** data, int32_t* points) {
  return Guard([&]() -> int32_t {
    if (index == nullptr || name == nullptr || start == nullptr || end == nullptr || step == nullptr ||
        tag == nullptr || data == nullptr || points == nullptr)
      return zyrak::status::kRefused;
    return ident::GetModelInfo(Project(), *index, name, *start, *end, *step, *tag, *data, *points);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakRenameModel(const char* oldName, const char* newName) {
  return Guard([&]() -> int32_t {
    if (oldName == nullptr || newName == nullptr) return zyrak::status::kRefused;
    return ident::RenameModel(Project(), oldName, newName);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakDeleteModel(const char* name) {
  return Guard([&]() -> int32_t {
    if (name == nullptr) return zyrak::status::kRefused;
    return ident::DeleteModel(Project(), DEZ::StoredName(name));
  });
}

}  // extern "C"
