# Writes the C table of the names zyrakusb.dll publishes, from the header:
# the plain names, and on i686 the decorated names of the three exported
# only under them (the argument bytes as the interface fixes them).
cmake_minimum_required(VERSION 3.24)
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/WindowsExports.cmake")
zyrak_published_names("${HEADER}" "${ARCH}" names)
set(body "/* Made from zyrakusb.h by MakePublishedNames.cmake. */\nstatic const char* const kPublishedNames[] = {\n")
foreach(n IN LISTS names)
  string(APPEND body "  \"${n}\",\n")
endforeach()
string(APPEND body "};\n")
file(WRITE "${OUT}.tmp" "${body}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.tmp" "${OUT}")
