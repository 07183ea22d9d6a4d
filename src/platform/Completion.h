// How a driver finishes a request: fill the completion record, then signal
// whoever waits on it. Once the event is set the requester may reuse or free
// the record and the request's buffers, so a driver touches neither after
// this call.
#pragma once

#include <cstdint>

#include "platform/Event.h"
#include "platform/KernelDriver.h"

namespace zyrak {

inline void CompleteRequest(Overlapped& done, uint32_t bytes, uint32_t error) {
  done.bytes = bytes;
  done.error = error;
  done.complete = true;
  if (done.event != nullptr) done.event->Set();
}

}  // namespace zyrak
