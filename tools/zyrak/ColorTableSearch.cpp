#include "ColorTableSearch.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

// The data directory of the installation the loaded library belongs to (the
// library found with its links resolved, as the library itself does), or ""
// when the library's file cannot be told.
std::string DataDirBesideLibrary() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<const void*>(&zyrakColorCal), &self) == 0 || self.dli_fname == nullptr) return {};
  std::error_code ec;
  const auto library = std::filesystem::canonical(self.dli_fname, ec);
  if (ec) return {};
  return (library.parent_path() / ZYRAK_DATA_FROM_LIBRARY_DIR).lexically_normal().string();
}

}  // namespace

std::string ColorTableProblem() {
  namespace fs = std::filesystem;
  constexpr const char* kName = "ColorVal.zrk";
  std::vector<std::string> searched{std::string("./") + kName};
  std::string dataDirNote = "ZYRAK_DATA_DIR is not set";
  if (const char* dir = std::getenv("ZYRAK_DATA_DIR"); dir != nullptr && *dir != '\0') {
    searched.push_back((fs::path(dir) / kName).string());
    dataDirNote.clear();
  }
  // An installation moved or made under another prefix: the library looks
  // beside itself before the directory it was configured with.
  for (const std::string& dir : {DataDirBesideLibrary(), std::string(ZYRAK_DATA_INSTALL_DIR)}) {
    const std::string place = (fs::path(dir) / kName).lexically_normal().string();
    if (!dir.empty() && std::find(searched.begin(), searched.end(), place) == searched.end()) searched.push_back(place);
  }

  // The library takes the first place that has the file.
  constexpr std::uintmax_t kTableBytes = 109672;
  std::error_code ec;
  for (const auto& place : searched) {
    if (!fs::is_regular_file(place, ec)) continue;
    const std::uintmax_t size = fs::file_size(place, ec);
    if (!ec && size < kTableBytes)
      return "colour table " + place + " is damaged: " + std::to_string(size) + " bytes, a complete one has " +
             std::to_string(kTableBytes) + "; replace it";
    return "colour table " + place + " could not be read";
  }
  std::string list;
  for (const auto& place : searched) list += (list.empty() ? "" : ", ") + place;
  return std::string("colour table ") + kName + " not found (searched: " + list +
         (dataDirNote.empty() ? "" : "; " + dataDirNote) +
         "); set ZYRAK_DATA_DIR to the directory that holds it (a build has it in build/data)";
}

}  // namespace zyrak::cli
