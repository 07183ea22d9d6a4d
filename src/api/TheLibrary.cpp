#include "api/TheLibrary.h"

#include <optional>

#include "api/DriverChoice.h"

namespace zyrak {

namespace {
Library& Make(std::optional<Library>& h) {
  h.emplace();
  h->chooseDriver = [] { return ChooseDriver(); };
  return *h;
}

// Made by the first call, whichever thread makes it: a function-local static
// is initialised exactly once even when several threads arrive together.
std::optional<Library>& Holder() {
  static std::optional<Library> lib;
  static const bool made = (Make(lib), true);
  (void)made;
  return lib;
}
}  // namespace

Library& TheLibrary() { return *Holder(); }

Library& ResetLibrary() {
  auto& h = Holder();
  h.reset();
  return Make(h);
}

}  // namespace zyrak
