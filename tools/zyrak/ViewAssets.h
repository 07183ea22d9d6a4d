// The live view's page (tools/zyrak/view/), built into the program so that
// `zyrak view` serves it without installed files or a network.
#pragma once

#include <string>
#include <string_view>

namespace zyrak::cli {

struct ViewAsset {
  std::string_view body;
  const char* type;  // Content-Type
};

// The asset at a URL path ("/" is the page itself); nullptr for any other path.
const ViewAsset* FindViewAsset(const std::string& path);

}  // namespace zyrak::cli
