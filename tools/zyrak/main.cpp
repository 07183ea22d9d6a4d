// zyrak: the command-line face of the library.
//
//   zyrak [--sim[=BENCH.ini]] [--quiet] COMMAND [ARGS]
//
// Without --sim it talks to real instruments unless ZYRAK_SIMULATOR is set.
// Options may stand anywhere: `zyrak acquire --sim` is `zyrak --sim acquire`.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Cli.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "Messages.h"
#include "zyrakusb.h"

namespace {

using namespace zyrak::cli;

constexpr const char* kFooter =
    "Run 'zyrak COMMAND --help' (or 'zyrak help COMMAND') for the arguments of a command.\n"
    "Environment: ZYRAK_SIMULATOR=1 (default bench) or =BENCH.ini uses the simulator, =0 or unset\n"
    "real instruments; ZYRAK_DATA_DIR is searched for the colour table.\n"
    "Exit status: 0 done, 1 failed, 2 wrong command line, 3 no instrument (docs/cli.md).";

constexpr const char* kCommandFooter =
    "Options may stand anywhere on the line, those of zyrak itself too (--sim[=BENCH.ini], --quiet).\n"
    "Exit status: 0 done, 1 failed, 2 wrong command line, 3 no instrument (docs/cli.md).";

// The command chain the user chose ("eeprom dump"), and its innermost command.
const CLI::App* Chosen(const CLI::App& app, std::string& name) {
  const CLI::App* at = &app;
  for (;;) {
    const auto subs = at->get_subcommands();
    if (subs.empty()) return at;
    at = subs.front();
    name += (name.empty() ? "" : " ") + at->get_name();
  }
}

// zyrak help [COMMAND [SUBCOMMAND...]]
int Help(CLI::App& app, const std::vector<std::string>& topic) {
  CLI::App* at = &app;
  std::string path;
  std::string parent;
  for (const auto& word : topic) {
    CLI::App* next = nullptr;
    try {
      next = at->get_subcommand(word);
    } catch (const CLI::OptionNotFound&) {
    }
    if (next == nullptr) {
      SetCommandName("help");
      return Error(kUsage, "no command '" + (path.empty() ? "" : path + " ") + word + "'; 'zyrak --help' lists them");
    }
    parent = "zyrak" + (path.empty() ? "" : " " + path);
    path += (path.empty() ? "" : " ") + word;
    at = next;
  }
  std::cout << at->help(parent);
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"zyrak: USB array spectrometers from the command line (real instruments, or the simulated bench).",
               "zyrak"};
  app.set_version_flag("--version", std::string("zyrak (zyrakusb) ") + ZYRAK_VERSION, "print the version and exit");
  // Each command inherits the footer there is when it is made.
  app.footer(kCommandFooter);
  app.require_subcommand(1);
  // Options of a command's parent are accepted after the command too.
  app.fallthrough();

  std::optional<std::string> sim;
  app.add_flag("--sim", sim,
               "use the simulated bench: --sim for the default one (one 2048-pixel instrument), "
               "--sim=BENCH.ini for a bench file")
      ->type_name("[=BENCH.ini]");
  bool quiet = false;
  app.add_flag("-q,--quiet", quiet, "no progress or waiting notes on stderr (errors still show)");

  Commands commands;
  AddList(app, commands);
  AddAcquire(app, commands);
  AddEeprom(app, commands);
  AddControl(app, commands);
  AddDsp(app, commands);
  AddExport(app, commands);
  AddColor(app, commands);
  AddIdentify(app, commands);
  AddPlot(app, commands);
  AddView(app, commands);
  std::vector<std::string> topic;
  CLI::App* help = app.add_subcommand("help", "the arguments of a command: zyrak help COMMAND [SUBCOMMAND]");
  help->add_option("COMMAND", topic, "the command (and sub-command) to describe");
  app.footer(kFooter);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    if (argc == 1) {
      std::cerr << app.help();
      return kUsage;
    }
    // Named after the command it was parsing, with where to look next.
    std::string name;
    const CLI::App* at = Chosen(app, name);
    const std::string command = "zyrak" + (name.empty() ? "" : " " + name);
    std::string why = e.what();
    const bool commandMissing = std::string(e.what()).find("subcommand is required") != std::string::npos;
    if (commandMissing && !at->get_subcommands({}).empty()) {
      // A group without its sub-command: say which words it knows.
      std::string known;
      for (const CLI::App* sub : at->get_subcommands({}))
        known += (known.empty() ? "" : ", ") + sub->get_name();
      // A word the group does not know travels up to zyrak itself.
      auto extra = at->remaining();
      if (extra.empty()) extra = app.remaining();
      why = (extra.empty() ? std::string("a command is needed") : "unknown command '" + extra.front() + "'") +
            " (one of: " + known + ")";
    }
    std::cerr << command << ": " << why << "\nRun '" << command << " --help' for the arguments.\n";
    return kUsage;
  }

  std::string name;
  const CLI::App* chosen = Chosen(app, name);
  SetCommandName(name);
  SetQuiet(quiet);
  if (chosen == help) return Help(app, topic);

  if (sim) {
    // A bare --sim arrives as "true".
    const bool defaultBench = sim->empty() || *sim == "true" || *sim == "1";
    if (zyrakUseSimulator(defaultBench ? nullptr : sim->c_str()) != 1)
      return Error(kUsage, "--sim: the bench file " + *sim + " cannot be used (see the line above)");
    SetBus(true, defaultBench ? "" : *sim);
  }

  const Action* run = commands.Find(chosen);
  if (run == nullptr) {
    std::cerr << chosen->help();
    return kUsage;
  }
  try {
    return (*run)();
  } catch (const std::exception& e) {
    // Out of memory for a huge --count or --pixels, say: a message, not an abort.
    return Error(kFailed, std::string("stopped: ") + e.what());
  }
}
