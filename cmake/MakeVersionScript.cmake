# Writes a GNU ld version script that exports every function the public header
# declares and hides everything else.
include("${CMAKE_CURRENT_LIST_DIR}/HeaderExports.cmake")
zyrak_header_exports("${HEADER}" names)
set(body "ZYRAKUSB_1 {\n  global:\n")
foreach(n IN LISTS names)
  string(APPEND body "    ${n};\n")
endforeach()
string(APPEND body "  local:\n    *;\n};\n")
file(WRITE "${OUT}.tmp" "${body}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.tmp" "${OUT}")
