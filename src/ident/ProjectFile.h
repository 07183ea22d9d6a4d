// The project file (.zrk): an 80-byte header text starting "ZRID Library",
// five int32 header fields, the 80-byte project name, then every model record
// (80-byte name, start, end, step, nPoints, nTag, nPoints doubles), all
// little-endian. Files move between this library and the Windows original, so
// the layout is fixed to the byte.
#pragma once

#include <ctime>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ident/ProjectData.h"
#include "platform/Ui.h"

namespace zyrak::ident {

inline constexpr std::size_t kProjectHeaderSize = 180;
inline constexpr std::size_t kModelRecordSize = 112;  // before the data
inline constexpr const char* kProjectFilter = "Zyrak Project Files (*.zrk)|*.zrk||All Files (*.*)|*.*||";
inline constexpr const char* kProjectExtension = ".zrk";
// The file format's own limit on what one project file may announce; a file
// above it is taken as damaged rather than read.
inline constexpr std::size_t kMaxProjectFileBytes = std::size_t{1} << 31;

// The file image of a project, its header text stamped with `when` (local time).
std::vector<uint8_t> SerializeProject(const DEZ::CProjectData& project, const std::tm& when);

// Parses a project file image. On success fills `out` (header fields, name and
// models) and returns 1. Returns -16 when the first 12 bytes are not
// "ZRID Library", or when the rest is not a whole project: truncated, a
// negative count, a count or point count the bytes cannot hold, a name field
// without its NUL. Bytes after the last record are ignored (an older writer
// may pad). `out` is then untouched.
int32_t ParseProject(std::span<const uint8_t> bytes, DEZ::CProjectData& out);

// Save (1; -4 no models; -1 dialog cancelled; -2 cannot write) and load
// (1; -1 cancelled; -2 cannot open; -16 not a project file) with a path, or a
// file dialog when the path is empty or cannot be opened. After a failed load
// the project holds no models (its name and header fields stay).
int32_t SaveProject(const DEZ::CProjectData& project, std::string_view path, Ui& ui);
int32_t LoadProject(DEZ::CProjectData& project, std::string_view path, Ui& ui);

}  // namespace zyrak::ident
