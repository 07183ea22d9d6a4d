#include <cstdio>

#include "Commands.h"

namespace zyrak::cli {

int RunControl(const Args&) {
  std::fprintf(stderr, "zyrak: this command is not available yet\n");
  return 1;
}

}  // namespace zyrak::cli
