#include "ColorTableSearch.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace zyrak::cli {

std::string ColorTableProblem() {
  namespace fs = std::filesystem;
  constexpr const char* kName = "ColorVal.zrk";
  std::vector<std::string> searched{std::string("./") + kName};
  std::string dataDirNote = "ZYRAK_DATA_DIR is not set";
  if (const char* dir = std::getenv("ZYRAK_DATA_DIR"); dir != nullptr && *dir != '\0') {
    searched.push_back((fs::path(dir) / kName).string());
    dataDirNote.clear();
  }
  searched.push_back((fs::path(ZYRAK_DATA_INSTALL_DIR) / kName).string());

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
