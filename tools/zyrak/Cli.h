// How the commands hang together: each Cmd*.cpp adds its sub-commands to the
// CLI11 application and registers what runs when one of them was chosen.
// Nothing runs during parsing, so the driver choice (--sim, which may come
// after the command name) is made before any command touches the library.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <map>

namespace zyrak::cli {

using Action = std::function<int()>;

class Commands {
 public:
  // `run` is called for `command` when it is the last one on the command line.
  void On(const CLI::App* command, Action run) { actions_[command] = std::move(run); }
  // Nothing when `command` has no action of its own (a group such as `eeprom`).
  const Action* Find(const CLI::App* command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : &it->second;
  }

 private:
  std::map<const CLI::App*, Action> actions_;
};

void AddList(CLI::App& app, Commands& commands);
void AddAcquire(CLI::App& app, Commands& commands);
void AddEeprom(CLI::App& app, Commands& commands);
void AddControl(CLI::App& app, Commands& commands);
void AddDsp(CLI::App& app, Commands& commands);
void AddColor(CLI::App& app, Commands& commands);
void AddIdentify(CLI::App& app, Commands& commands);
void AddPlot(CLI::App& app, Commands& commands);
void AddExport(CLI::App& app, Commands& commands);
void AddView(CLI::App& app, Commands& commands);

}  // namespace zyrak::cli
