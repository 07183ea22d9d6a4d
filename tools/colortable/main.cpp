// zyrak_colortable: writes the colour table ColorVal.zrk from the CIE tables
// of Debian's colord-data package and the project's data/ folder.
//   zyrak_colortable --colord DIR --data DIR --out FILE
#include <cstdio>
#include <string>

#include "ColorTableBuilder.h"

int main(int argc, char** argv) {
  zyrak::colortable::ColorTableSources sources{"/usr/share/colord", "data"};
  std::string out = "ColorVal.zrk";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--colord") {
      sources.colordDir = argv[i + 1];
    } else if (flag == "--data") {
      sources.dataDir = argv[i + 1];
    } else if (flag == "--out") {
      out = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: zyrak_colortable --colord DIR --data DIR --out FILE\n");
      return 2;
    }
  }
  if (argc % 2 == 0) {
    std::fprintf(stderr, "usage: zyrak_colortable --colord DIR --data DIR --out FILE\n");
    return 2;
  }
  std::string error;
  const auto table = zyrak::colortable::BuildColorTable(sources, error);
  if (!table || !zyrak::colortable::WriteColorTable(out, *table, error)) {
    std::fprintf(stderr, "zyrak_colortable: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
