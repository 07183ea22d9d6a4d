/*
 * Builds CLI11 validators that check an option's text, and may rewrite it, before CLI11 converts
 * it. WholeIn and Choice replace the text with a decimal number, while RealIn and OneOf leave it
 * as given. Each validator returns an empty string to accept the text, or a message to refuse it.
 * The range text passed as the second constructor argument is its description.
 */
#include "Validators.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zyrak::cli {

namespace {

std::string Range(int64_t lo, int64_t hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

std::string Shortest(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

CLI::Validator WholeIn(int64_t lo, int64_t hi) {
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        // Only a 0x or 0X prefix selects base 16, and a leading minus never reads as hex, so
        // "-0x10" stops at the x and is refused.
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
        // *end must be the terminator, so trailing text such as "12ms" is refused; ERANGE catches
        // values beyond long long.
        if (text.empty() || *end != '\0' || errno == ERANGE) return "'" + text + "' is not a whole number";
        if (v < lo || v > hi) return text + " is outside " + Range(lo, hi);
        // "0x1F" becomes "31", so the option's own conversion only ever sees decimal.
        text = std::to_string(v);
        return {};
      },
      Range(lo, hi));
}

CLI::Validator RealIn(double lo, double hi) {
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        errno = 0;
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // isfinite refuses "inf" and "nan", which strtod accepts.
        if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
          return "'" + text + "' is not a number";
        if (v < lo || v > hi) return text + " is outside " + Shortest(lo) + ".." + Shortest(hi);
        return {};
      },
      Shortest(lo) + ".." + Shortest(hi));
}

namespace {

std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return list;
}

}  // namespace

CLI::Validator Choice(const std::vector<std::pair<std::string, int64_t>>& names) {
  std::vector<std::string> keys;
  for (const auto& [name, code] : names) keys.push_back(name);
  return CLI::Validator(
      [names, keys](std::string& text) -> std::string {
        for (const auto& [name, code] : names) {
          if (text == name) {
            // The matched name is replaced by its code, so the option receives a number, not the
            // word.
            text = std::to_string(code);
            return {};
          }
        }
        return "'" + text + "' is not " + Listed(keys);
      },
      "");
}

CLI::Validator OneOf(const std::vector<std::string>& names) {
  return CLI::Validator(
      [names](std::string& text) -> std::string {
        for (const auto& name : names)
          if (text == name) return {};
        return "'" + text + "' is not " + Listed(names);
      },
      "");
}

CLI::Option* AddChannelOption(CLI::App& app, int32_t& channel) {
  return app.add_option("-c,--channel", channel, "channel of the instrument (0..31)")
      ->transform(WholeIn(0, 31))
      ->capture_default_str();
}

}  // namespace zyrak::cli
