// What the program tells the user on stderr, prefixed with the command it
// runs ("zyrak eeprom dump: ..."). Errors always show; notes (progress, what a
// wait waits for, retries) are left out with --quiet.
#pragma once

#include <string>

namespace zyrak::cli {

void SetCommandName(const std::string& name);  // "eeprom dump"
void SetQuiet(bool quiet);
bool Quiet();

// Prints "zyrak CMD: text" and returns `code`, so failures read
// `return Error(kFailed, "...")`.
int Error(int code, const std::string& text);
// "zyrak CMD: text" unless --quiet.
void Note(const std::string& text);
// "zyrak CMD: text", for text written by other means.
std::string Prefixed(const std::string& text);

}  // namespace zyrak::cli
