// Value checks for options, so that a bad value is refused while parsing with
// a message that names the option and the value ("--time: 0 is outside
// 1..99999").
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zyrak::cli {

// A whole number, decimal or 0x hex, within lo..hi. The text is rewritten as
// plain decimal, so "010" means ten and "0x1F" thirty-one.
CLI::Validator WholeIn(int64_t lo, int64_t hi);

// A real number within lo..hi.
CLI::Validator RealIn(double lo, double hi);

// One of `names`; the text is rewritten as its number, for options that
// hold a code ("--method savgol" holds 2).
CLI::Validator Choice(const std::vector<std::pair<std::string, int64_t>>& names);
// One of `names`, kept as it is.
CLI::Validator OneOf(const std::vector<std::string>& names);

// The channel option every instrument command has (0..31).
CLI::Option* AddChannelOption(CLI::App& app, int32_t& channel);

}  // namespace zyrak::cli
