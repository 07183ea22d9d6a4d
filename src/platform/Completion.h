// How a driver finishes a request: fill the completion record, then signal
// whoever waits on it. Once the event is set the requester may reuse or free
// the record and the request's buffers, so a driver touches neither after
// this call.
#pragma once

#include <cstdint>

#include "platform/Event.h"
#include "platform/KernelDriver.h"

namespace zyrak {

// The event is taken before the record is written: once the record reads as
// complete its owner may free it, so it is not read again afterwards.
inline void CompleteRequest(Overlapped& done, uint32_t bytes, uint32_t error) {
  Event* event = done.event;
  done.bytes = bytes;
  done.error = error;
  done.complete = true;
  if (event != nullptr) event->Set();
}

}  // namespace zyrak
