// The identification exports: argument checks, one call into src/ident, its
// code. A null pointer the call must read or write is refused with -2.
#include <algorithm>
#include <cstring>
#include <string>

#include "api/ExportFrame.h"
#include "core/Status.h"
#include "ident/Calibration.h"
#include "ident/Comparison.h"
#include "ident/ModelManagement.h"
#include "ident/ProjectData.h"
#include "ident/ProjectFile.h"
#include "zyrakusb.h"

namespace {

using zyrak::Library;
using zyrak::LibraryCall;
using zyrak::NonNullOr;
namespace ident = zyrak::ident;
namespace DEZ = zyrak::ident::DEZ;
// This is the code used for a null pointer that a call needs, both by the frame checks and by the
// helpers below.
constexpr int32_t kRefused = zyrak::status::kRefused;

DEZ::CProjectData& Project(Library& lib) { return lib.ident.project; }

void CopyName(char* dst, const std::string& name) {
  // The name is cut to kNameSize - 1 characters so the zero always fits. If kNameSize were 32, a
  // 40-character name would keep its first 31.
  const std::size_t len = std::min(name.size(), DEZ::kNameSize - 1);
  std::memcpy(dst, name.data(), len);
  // The zero is written here because memcpy copies only the characters, never a terminator.
  dst[len] = '\0';
}

// Mode 1 starts a project named `text`, 2 loads the project file `text` and
// hands back the loaded project's name in it, 4 saves to `text`; other modes
// do nothing and report success.
int32_t CreateProject(Library& lib, int32_t mode, char* text) {
  // Modes such as 0 or 3 return 1 before text is looked at, so a null text is accepted for them.
  if (mode != 1 && mode != 2 && mode != 4) return 1;
  if (text == nullptr) return kRefused;
  if (mode == 1) return DEZ::NewProject(lib.ident.project, DEZ::StoredName(text));
  if (mode == 4) return ident::SaveProject(lib.ident.project, text, lib.ui);
  // The project's name is copied back whatever the load returned. text must therefore have room
  // for kNameSize characters, since that name overwrites the file name.
  const int32_t result = ident::LoadProject(lib.ident.project, text, lib.ui);
  CopyName(text, lib.ident.project.strName);
  return result;
}

// A model with points needs its data.
int32_t AddModel(Library& lib, const char* name, double start, double end, double step, int32_t tag, const double* data,
                 int32_t replace) {
  // Null data is accepted only when start, end and step give a point count of 0.
  if (data == nullptr && DEZ::PointCount(start, end, step) != 0) return kRefused;
  return DEZ::AddModel(Project(lib), DEZ::StoredName(name), start, end, step, tag, data, replace);
}

int32_t ClassifyModel(Library& lib, int32_t method, int32_t preprocess, double start, double end, double step,
                      int32_t tag, const double* data, double& score, char* bestName) {
  const int32_t points = DEZ::PointCount(start, end, step);
  // Unlike in AddModel, a negative point count is refused even when data is present.
  if (points < 0 || (points > 0 && data == nullptr)) return kRefused;
  // The caller's sample is wrapped in a CPixelData named "Sample" with the given range and tag.
  const DEZ::CPixelData sample("Sample", start, end, step, tag, data);
  // The device count is reduced to a flag: any non-zero value passes true.
  return ident::ClassifyModel(lib.ident, lib.devicesPresent != 0, method, preprocess, sample, score, bestName);
}

}  // namespace

extern "C" {

ZYRAK_API int32_t ZYRAK_CALL zyrakCreateProject(int32_t* mode, char* text) {
  // Only mode is checked by the frame. text is tested inside CreateProject, because some modes
  // never use it.
  return LibraryCall(NonNullOr(kRefused, mode), [&](Library& lib) { return CreateProject(lib, *mode, text); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakAddProject(const char* name, const double* start, const double* end,
                                             const double* step, const int32_t* tag, const double* data,
                                             int32_t replace) {
  // data is left out of these checks, since AddModel decides from the point count whether it may
  // be null.
  return LibraryCall(NonNullOr(kRefused, name, start, end, step, tag),
                     [&](Library& lib) { return AddModel(lib, name, *start, *end, *step, *tag, data, replace); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakCompleteProject(void) {
  // There are no arguments to check; this completes the project held in the Library.
  return LibraryCall([](Library& lib) { return DEZ::CompleteProject(Project(lib)); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakBuildCalibration(int32_t mode, int32_t start, int32_t end, int32_t step,
                                                   const double* spectrum, int32_t method) {
  // There are no pointer checks here: spectrum and the range values go to BuildCalibration as they
  // were passed.
  return LibraryCall([&](Library& lib) {
    return ident::BuildCalibration(lib.ident, lib.ui, mode, start, end, step, spectrum, method);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakClassify(int32_t method, const double* spectrum, double* threshold,
                                           int32_t /*unused*/) {
  // The fourth argument is never read. spectrum and threshold must be non-null.
  return LibraryCall(NonNullOr(kRefused, spectrum, threshold),
                     [&](Library& lib) { return ident::Classify(lib.ident, lib.ui, method, spectrum, *threshold); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakClassifyModel(const int32_t* method, const int32_t* preprocess, const double* start,
                                                const double* end, const double* step, const int32_t* tag,
                                                const double* data, double* score, char* bestName) {
  // data is left out, as in zyrakAddProject, and ClassifyModel tests it against the point count
  // instead.
  return LibraryCall(
      NonNullOr(kRefused, method, preprocess, start, end, step, tag, score, bestName), [&](Library& lib) {
        return ClassifyModel(lib, *method, *preprocess, *start, *end, *step, *tag, data, *score, bestName);
      });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetModelNo(void) {
  // This returns the model count itself rather than a status.
  return LibraryCall([](Library& lib) { return Project(lib).nModels; });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakRetrieveModel(const int32_t* index) {
  // index is dereferenced only after the null check, and its range is left to RetrieveModel.
  return LibraryCall(NonNullOr(kRefused, index),
                     [&](Library& lib) { return ident::RetrieveModel(Project(lib), *index); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetModelName(char* names, int32_t* count) {
  // Both names and count must be non-null, and count is passed by reference to GetModelNames.
  return LibraryCall(NonNullOr(kRefused, names, count),
                     [&](Library& lib) { return ident::GetModelNames(Project(lib), names, *count); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakGetModelInfo(const int32_t* index, char* name, double* start, double* end,
                                               double* step, int32_t* tag, double** data, int32_t* points) {
  return LibraryCall(NonNullOr(kRefused, index, name, start, end, step, tag, data, points), [&](Library& lib) {
    // data is a double**, so GetModelInfo receives *data by reference and can set the caller's
    // pointer.
    return ident::GetModelInfo(Project(lib), *index, name, *start, *end, *step, *tag, *data, *points);
  });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakRenameModel(const char* oldName, const char* newName) {
  // Both names go to RenameModel raw, without the StoredName step that the add and delete calls
  // apply.
  return LibraryCall(NonNullOr(kRefused, oldName, newName),
                     [&](Library& lib) { return ident::RenameModel(Project(lib), oldName, newName); });
}

ZYRAK_API int32_t ZYRAK_CALL zyrakDeleteModel(const char* name) {
  // The name goes through StoredName before lookup, as it does in AddModel and NewProject.
  return LibraryCall(NonNullOr(kRefused, name),
                     [&](Library& lib) { return ident::DeleteModel(Project(lib), DEZ::StoredName(name)); });
}

}  // extern "C"
