#include "core/EntryFrame.h"

#include "core/Discovery.h"
#include "core/Library.h"
#include "core/Status.h"

namespace zyrak {

std::optional<int32_t> Enter(Library& lib, int32_t ch, unsigned steps) {
  if ((steps & entry::kDiscover) != 0 && lib.initFlag == 0) RunDiscovery(lib);
  if ((steps & entry::kSerialBusy) != 0 && lib.serialBusy != 0) return status::kSerialBusy;
  if ((steps & entry::kPresence) != 0 && lib.devicesPresent == 0) return status::kNoInstrument;
  if ((steps & entry::kProbe) != 0 && !lib.probeDevice) return status::kNothingDone;
  if ((steps & entry::kChannel) != 0 && !ValidChannel(ch)) return status::kBadChannel;
  // A command to a row without an instrument has nothing to carry it; some
  // would otherwise send nothing in their dialect and report success.
  if ((steps & entry::kInstrument) != 0 && ValidChannel(ch) && !lib.channels[static_cast<size_t>(ch)].link.device)
    return status::kFailed;
  return std::nullopt;
}

}  // namespace zyrak
