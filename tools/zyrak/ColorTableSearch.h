// Where the library looks for the colour table ColorVal.zrk, in its order:
// the current directory, $ZYRAK_DATA_DIR, the data directory of the
// installation the library belongs to, the configured data directory. The
// library only says "Can not open ColorVal.zrk file!"; this names the places.
#pragma once

#include <string>

namespace zyrak::cli {

// "colour table ColorVal.zrk not found (searched: ./ColorVal.zrk, ...); set
// ZYRAK_DATA_DIR ...", or, when one of the places has a file, that it could
// not be read from there.
std::string ColorTableProblem();

}  // namespace zyrak::cli
