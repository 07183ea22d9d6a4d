// The few POSIX calls the test programs use to set up their surroundings
// (environment variables, a private temporary directory), for the Windows
// build, where the C library lacks them. Force-included into the test
// programs only; the library itself uses src/platform.
#pragma once

#include <direct.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name) != nullptr) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

// An empty value removes the variable from the C library's environment.
inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

inline char* mkdtemp(char* templ) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(templ);
    if (_mktemp_s(name.data(), name.size() + 1) != 0) return nullptr;
    if (_mkdir(name.c_str()) == 0) return strcpy(templ, name.c_str());
  }
  return nullptr;
}

// Windows paths are wide: tests hand a path's c_str() to setenv.
inline int setenv(const char* name, const wchar_t* value, int overwrite) {
  std::vector<char> narrow(wcslen(value) * 4 + 1, '\0');
  if (wcstombs(narrow.data(), value, narrow.size()) == static_cast<size_t>(-1)) return -1;
  return setenv(name, narrow.data(), overwrite);
}
