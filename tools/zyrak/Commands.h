// The sub-commands of `zyrak`. Each takes the arguments after its own name and
// returns the process exit status (0 ok, 1 failure, 2 usage error).
#pragma once

#include <string>
#include <vector>

namespace zyrak::cli {

using Args = std::vector<std::string>;

int RunList(const Args& args);
int RunAcquire(const Args& args);
int RunEeprom(const Args& args);
int RunControl(const Args& args);
int RunSmooth(const Args& args);
int RunDerive(const Args& args);
int RunExport(const Args& args);
int RunColor(const Args& args);
int RunIdentify(const Args& args);

}  // namespace zyrak::cli
