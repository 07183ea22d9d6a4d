// The exit status of every zyrak command. Scripts tell "nothing there" from
// "it went wrong" from "I typed it wrong" without parsing messages.
#pragma once

namespace zyrak::cli {

enum Exit : int {
  kOk = 0,            // done
  kFailed = 1,        // the work failed: the instrument or the library refused or did not
                      // answer, a file could not be read or written, the input does not suit
  kUsage = 2,         // the command line is wrong: unknown command or option, a value of the
                      // wrong kind or out of range, a missing argument
  kNoInstrument = 3,  // no instrument was found, or none is on the channel asked for
};

}  // namespace zyrak::cli
