// The argument checks of an export: each caller pointer it reads or writes
// through must be there, each value in its range, else the export answers
// with the code its family uses for that refusal (-1 for most instrument
// exports, -2 for the identification toolbox, ...). The first failing check
// gives the code, so the order they are written in is the order they count.
//
// The checks are worked out where the export names them, before anything
// runs, and are plain comparisons: they may look at argument values, never
// through a pointer. A check that must read through one stays in the body.
#pragma once

#include <cstdint>
#include <optional>

#include "core/Status.h"

namespace zyrak {

class Args {
 public:
  constexpr Args() noexcept = default;

  // `ok` must hold, else `code`.
  [[nodiscard]] constexpr Args Require(bool ok, int32_t code) const noexcept {
    Args next = *this;
    if (!next.refusal_ && !ok) next.refusal_ = code;
    return next;
  }

  // Every pointer must be non-null, else `code`.
  template <class... P>
  [[nodiscard]] constexpr Args NonNullOr(int32_t code, const P*... p) const noexcept {
    return Require(((p != nullptr) && ...), code);
  }

  // Every pointer must be non-null, else -1.
  template <class... P>
  [[nodiscard]] constexpr Args NonNull(const P*... p) const noexcept {
    return NonNullOr(status::kFailed, p...);
  }

  // The code of the first failed check; nothing when all passed.
  [[nodiscard]] constexpr std::optional<int32_t> Refusal() const noexcept { return refusal_; }

 private:
  std::optional<int32_t> refusal_;
};

template <class... P>
[[nodiscard]] constexpr Args NonNull(const P*... p) noexcept {
  return Args().NonNull(p...);
}

template <class... P>
[[nodiscard]] constexpr Args NonNullOr(int32_t code, const P*... p) noexcept {
  return Args().NonNullOr(code, p...);
}

[[nodiscard]] constexpr Args Require(bool ok, int32_t code) noexcept { return Args().Require(ok, code); }

}  // namespace zyrak
