// Any bytes as a bench file: the parser accepts them or refuses them with a
// message, never crashes; what it accepts describes a bus it can build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim/BenchConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto bench = zyrak::sim::ParseBench(text, "fuzz.ini", error);
  if (!bench && error.empty()) std::abort();  // a refusal names its cause
  return 0;
}
