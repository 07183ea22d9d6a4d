// JSON results (--json): keys in the order they are set, two-space indent,
// NaN written as null.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace zyrak::cli {

using Json = nlohmann::ordered_json;

// To `path`, or to standard output for "-". kOk, or kFailed with a message.
int WriteJson(const Json& value, const std::string& path = "-");

}  // namespace zyrak::cli
