#include "JsonOutput.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "ExitCodes.h"
#include "Messages.h"

namespace zyrak::cli {

int WriteJson(const Json& value, const std::string& path) {
  // Replace, not throw, on text that is not UTF-8 (a device name, say).
  const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  if (path == "-") {
    std::cout << text << std::flush;
    return std::cout ? kOk : Error(kFailed, "cannot write to standard output");
  }
  std::ofstream out(path);
  out << text;
  out.close();
  return out ? kOk : Error(kFailed, "cannot write " + path);
}

}  // namespace zyrak::cli
