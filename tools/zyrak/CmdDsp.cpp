#include <cstdio>

#include "Commands.h"

namespace zyrak::cli {

int RunSmooth(const Args&) {
  std::fprintf(stderr, "zyrak: this command is not available yet\n");
  return 1;
}

int RunDerive(const Args&) {
  std::fprintf(stderr, "zyrak: this command is not available yet\n");
  return 1;
}

int RunExport(const Args&) {
  std::fprintf(stderr, "zyrak: this command is not available yet\n");
  return 1;
}

}  // namespace zyrak::cli
