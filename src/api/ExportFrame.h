// The body of an instrument export: the entry frame with the steps it runs,
// then the work, all inside Guard so nothing throws across the C ABI.
#pragma once

#include <cstdint>

#include "core/EntryFrame.h"
#include "core/ExportGuard.h"
#include "api/TheLibrary.h"

namespace zyrak {

template <class F>
int32_t Command(int32_t ch, unsigned steps, F&& body) {
  return Guard([&]() -> int32_t {
    Library& lib = TheLibrary();
    if (auto r = Enter(lib, ch, steps)) return *r;
    return body(lib);
  });
}

}  // namespace zyrak
