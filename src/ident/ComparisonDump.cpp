#include "ident/ComparisonDump.h"

#include <charconv>
#include <cstdio>
#include <memory>

namespace zyrak::ident {

// to_chars with six fixed decimals gives the same text as printf's %f,
// several times faster.
std::string FormatComparisonDump(std::span<const double> model, std::span<const double> sample) {
  std::string text;
  text.reserve(model.size() * 32);
  char buf[400];  // %f of the largest double needs 309 digits and 6 decimals
  auto put = [&](double v) {
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    text.append(buf, r.ptr);
  };
  for (std::size_t i = 0; i < model.size(); ++i) {
    put(model[i]);
    text += " \t";
    put(sample[i]);
    text += "\r\n";
  }
  return text;
}

void WriteComparisonDump(const std::filesystem::path& path, std::span<const double> model,
                         std::span<const double> sample) {
  const std::string text = FormatComparisonDump(model, sample);
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (f) std::fwrite(text.data(), 1, text.size(), f.get());
}

}  // namespace zyrak::ident
