// Nothing throws across the C ABI: every export runs its body through Guard,
// which turns an escaping exception (std::bad_alloc on an absurd size, say)
// into the failure code.
#pragma once

#include <cstdint>
#include <exception>
#include <new>

namespace zyrak {

template <class F>
int32_t Guard(F&& body, int32_t onException = -1) noexcept {
  try {
    return body();
  } catch (...) {
    return onException;
  }
}

// Same for exports that return a value of another type (double, pointer).
template <class T, class F>
T GuardValue(F&& body, T onException) noexcept {
  try {
    return body();
  } catch (...) {
    return onException;
  }
}

}  // namespace zyrak
