// Listing, inspecting, renaming and deleting the models of a project. Models
// are addressed by list position (0-based, insertion order) or by exact name.
#pragma once

#include <cstdint>
#include <string_view>

#include "ident/ProjectData.h"

namespace zyrak::ident {

// 1 when nModels >= index (a count test, not a range check), else -1.
int32_t RetrieveModel(const DEZ::CProjectData& project, int32_t index);

// count = nModels; each name with its NUL at names + 80 * k. 1, or -1 for an
// empty project.
int32_t GetModelNames(const DEZ::CProjectData& project, char* names, int32_t& count);

// The model at index: its name (with NUL), grid, tag, its own data array (still
// owned by the project) and point count. nModels, or -1 outside 0..nModels-1.
int32_t GetModelInfo(DEZ::CProjectData& project, int32_t index, char* name, double& start, double& end,
                     double& step, int32_t& tag, double*& data, int32_t& points);

// -4 same names, -2 new name taken, -1 no such model, 1 renamed.
int32_t RenameModel(DEZ::CProjectData& project, std::string_view oldName, std::string_view newName);

// The new model count, or -1 when no model has that name.
int32_t DeleteModel(DEZ::CProjectData& project, std::string_view name);

}  // namespace zyrak::ident
