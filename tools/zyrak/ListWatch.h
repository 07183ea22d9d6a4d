// zyrak list --watch: the instruments on the bus now, then every arrival and
// departure until Ctrl-C, SIGTERM or the time limit.
#pragma once

namespace zyrak::cli {

// `seconds` <= 0: until a signal. `json`: one JSON object per line.
int WatchInstruments(double seconds, bool json);

}  // namespace zyrak::cli
