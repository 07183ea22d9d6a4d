/*
 * Holds the command name and quiet flag as file-wide state, and writes every prefixed error or
 * note to stderr through Print.
 */
#include "Messages.h"

#include <cstdio>

namespace zyrak::cli {

namespace {

std::string command;
bool quiet = false;

void Print(const std::string& text) {
  // Flushing stdout first keeps the two streams in order when both go to one terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", Prefixed(text).c_str());
}

}  // namespace

std::string Prefixed(const std::string& text) {
  return "zyrak" + (command.empty() ? "" : " " + command) + ": " + text;
}

void SetCommandName(const std::string& name) { command = name; }
void SetQuiet(bool q) { quiet = q; }
bool Quiet() { return quiet; }

int Error(int code, const std::string& text) {
  Print(text);
  return code;
}

void Note(const std::string& text) {
  if (!quiet) Print(text);
}

}  // namespace zyrak::cli
