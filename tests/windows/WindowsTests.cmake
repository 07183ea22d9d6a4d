# How the suite runs in the Windows cross build: every program under Wine
# (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR), after a fixture that starts
# a persistent wineserver and readies the Wine prefix, and before one that
# stops it; otherwise CTest waits on Wine's helper processes, which keep its
# output pipes open.
#
# What cannot run there carries a label saying why, and the cross script
# (scripts/cross-windows.sh) leaves those labels out:
#   needs-cli     the command-line tool is not built for Windows (it draws
#                 with cairo and serves the live view with cpp-httplib)
#   host-python   the Python binding loads the Linux shared library (the
#                 same label the ARM cross build leaves out)
#   needs-elf     checks the ELF shared library's dynamic symbols (the DLL's
#                 export table has its own check in tests/windows)
#   browser       the live view in Chromium (also a command-line feature)

find_program(ZYRAK_WINESERVER NAMES wineserver REQUIRED)
# The prefix is made by the 64-bit loader where there is one: a 64-bit
# prefix runs both kinds of program.
find_program(ZYRAK_WINE_BOOT_LOADER NAMES wine64 wine HINTS /usr/lib/wine REQUIRED)

# The message boxes and file dialogs of the Windows default Ui would wait for
# a click; the suite's texts go to stderr as on Linux.
set(ZYRAK_WINDOWS_TEST_ENV "ZYRAK_UI=stderr;WINEDEBUG=-all")

add_test(NAME wine_start
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/wine_start.sh "${ZYRAK_WINESERVER}" "${ZYRAK_WINE_BOOT_LOADER}")
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "WINEDEBUG=-all" TIMEOUT 300)
add_test(NAME wine_stop COMMAND sh -c "\"${ZYRAK_WINESERVER}\" -k || true")
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)

# setenv, unsetenv and mkdtemp for the test programs' own set-up.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/PosixShims.h>")

# The command-line tool's target, for the tests that name it: not built here.
if(NOT TARGET zyrak)
  add_executable(zyrak IMPORTED GLOBAL)
  set_target_properties(zyrak PROPERTIES IMPORTED_LOCATION "${PROJECT_BINARY_DIR}/zyrak-is-not-built-for-windows.exe")
endif()

# Cases of a program that cannot run under Wine, with the reason, as
# gtest filters: zyrak_windows_skip(<program> <Suite.Case> <reason>).
function(zyrak_windows_skip program case reason)
  set_property(GLOBAL APPEND PROPERTY ZYRAK_WINDOWS_SKIP_${program} "${case}")
endfunction()

zyrak_windows_skip(ident_tests ComparisonTest.ASymbolicLinkInPlaceOfTheDumpIsNotFollowed
  "MinGW's std::filesystem cannot make symbolic links (not implemented)")
zyrak_windows_skip(ident_tests CalibrationTest.ASymbolicLinkInPlaceOfTheCalibrationFileIsNotFollowed
  "MinGW's std::filesystem cannot make symbolic links (not implemented)")
zyrak_windows_skip(eeprom_tests Parameters.LoadedOnceAndTheFileIsGone
  "checks POSIX mode bits (0700) of the temp directory; Windows keeps access rights in ACLs")

# One CTest test running the whole program under Wine.
function(zyrak_windows_gtest name labels)
  get_property(skipped GLOBAL PROPERTY ZYRAK_WINDOWS_SKIP_${name})
  set(args "")
  if(skipped)
    string(REPLACE ";" ":" filter "${skipped}")
    set(args "--gtest_filter=-${filter}")
  endif()
  add_test(NAME ${name} COMMAND ${name} ${args} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES
    LABELS "windows;${labels}"
    ENVIRONMENT "${ZYRAK_WINDOWS_TEST_ENV}"
    FIXTURES_REQUIRED wine
    TIMEOUT 900)
endfunction()

# Every other test gets its label here: add_test is wrapped for the test
# folders, so their CMakeLists stay as they are on Linux.
function(add_test)
  _add_test(${ARGV})
  if(NOT ARGV0 STREQUAL "NAME")
    return()
  endif()
  set(name "${ARGV1}")
  if(name MATCHES "^cli_")
    set_tests_properties(${name} PROPERTIES LABELS needs-cli)
  elseif(name MATCHES "^python_")
    set_tests_properties(${name} PROPERTIES LABELS host-python)
  elseif(name STREQUAL "exported_symbols")
    set_tests_properties(${name} PROPERTIES LABELS needs-elf)
  elseif(name STREQUAL "view_in_the_browser")
    set_tests_properties(${name} PROPERTIES LABELS browser)
  elseif(NOT name MATCHES "^wine_")
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${ZYRAK_WINDOWS_TEST_ENV}")
  endif()
endfunction()

# A test source written with POSIX file calls that have no MinGW counterpart
# leaves the program in the Windows build:
# zyrak_windows_drop_source(<program> <file> <reason>).
function(zyrak_windows_drop_source program file reason)
  get_target_property(sources ${program} SOURCES)
  list(FILTER sources EXCLUDE REGEX "(^|/)${file}$")
  set_property(TARGET ${program} PROPERTY SOURCES ${sources})
  message(STATUS "${program}: ${file} left out on Windows: ${reason}")
endfunction()

# Called once every test folder is in.
function(zyrak_windows_exclusions)
  zyrak_windows_drop_source(color_tests ColorTableCacheTest.cpp
    "it dates files with utimensat and reads st_mtim; tests/platform/FileHandleTest.cpp covers the stamps there")
endfunction()
