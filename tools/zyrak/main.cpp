// zyrak: the command-line face of the library.
//
//   zyrak [--sim | --sim=BENCH.ini] <command> [arguments]
//
// Without --sim it talks to real instruments unless ZYRAK_SIMULATOR is set.
#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"
#include "zyrakusb.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: zyrak [--sim | --sim=BENCH.ini] COMMAND [ARGS]\n"
               "commands:\n"
               "  list                         instruments on the bus (channel, IDs, dialect, name)\n"
               "  acquire ...                  read spectra to CSV\n"
               "  eeprom ...                   the instrument's memory and parameter text\n"
               "  control ...                  shutter, LED, lines, cooler, gain, identity\n"
               "  smooth|derive|export ...     spectral processing of a CSV spectrum\n"
               "  color SPECTRUM.csv ...       colour of a spectrum\n"
               "  identify ...                 projects of reference spectra, classification\n"
               "Run 'zyrak COMMAND --help' for the arguments of a command.\n"
               "Environment: ZYRAK_SIMULATOR=1 (default bench) or =BENCH.ini uses the simulator.\n");
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    const std::string a = argv[i];
    if (a == "--sim") {
      if (zyrakUseSimulator(nullptr) != 1) return 1;
    } else if (a.rfind("--sim=", 0) == 0) {
      if (zyrakUseSimulator(a.substr(6).c_str()) != 1) return 1;
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      std::fprintf(stderr, "zyrak: unknown option %s\n", a.c_str());
      Usage();
      return 2;
    }
  }
  if (i >= argc) {
    Usage();
    return 2;
  }
  const std::string cmd = argv[i];
  const zyrak::cli::Args args(argv + i + 1, argv + argc);
  if (cmd == "list") return zyrak::cli::RunList(args);
  if (cmd == "acquire") return zyrak::cli::RunAcquire(args);
  if (cmd == "eeprom") return zyrak::cli::RunEeprom(args);
  if (cmd == "control") return zyrak::cli::RunControl(args);
  if (cmd == "smooth") return zyrak::cli::RunSmooth(args);
  if (cmd == "derive") return zyrak::cli::RunDerive(args);
  if (cmd == "export") return zyrak::cli::RunExport(args);
  if (cmd == "color") return zyrak::cli::RunColor(args);
  if (cmd == "identify") return zyrak::cli::RunIdentify(args);
  std::fprintf(stderr, "zyrak: unknown command '%s'\n", cmd.c_str());
  Usage();
  return 2;
}
