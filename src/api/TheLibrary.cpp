#include "api/TheLibrary.h"

#include <optional>

#include "api/DriverChoice.h"

namespace zyrak {

namespace {
std::optional<Library>& Holder() {
  static std::optional<Library> lib;
  return lib;
}

Library& Make(std::optional<Library>& h) {
  h.emplace();
  h->chooseDriver = [] { return ChooseDriver(); };
  return *h;
}
}  // namespace

Library& TheLibrary() {
  auto& h = Holder();
  if (!h) return Make(h);
  return *h;
}

Library& ResetLibrary() {
  auto& h = Holder();
  h.reset();
  return Make(h);
}

}  // namespace zyrak
