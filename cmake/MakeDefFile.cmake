# Writes the module-definition files of zyrakusb.dll from the names the
# public header declares.
#   -DHEADER=zyrakusb.h -DARCH=i686|x86_64 -DNM=<nm> -DARCHIVES=<a,b,...>
#   -DOUT=<link .def> [-DIMPORT_OUT=<import-library .def>, i686 only]
# x86_64: one plain name per line. i686: "Name = Name@N" (export the
# __stdcall function under its plain name), "_Name@N = Name@N" for the
# decorated-only three; the import library's file maps each decorated
# symbol to the name the DLL exports ("Name@N == Name"), so applications
# compiled with the header link against it as they are.
# A declared function the archives do not define is not exported (as on
# Linux, where the version script lists only what exists).
cmake_minimum_required(VERSION 3.24)
include("${CMAKE_CURRENT_LIST_DIR}/WindowsExports.cmake")
zyrak_header_exports("${HEADER}" names)
string(REPLACE "," ";" ARCHIVES "${ARCHIVES}")

set(link "LIBRARY zyrakusb.dll\nEXPORTS\n")
set(import "LIBRARY zyrakusb.dll\nEXPORTS\n")
if(ARCH STREQUAL "i686")
  zyrak_decorated_symbols("${NM}" "${ARCHIVES}" symbols)
  set(missing "")
  foreach(n IN LISTS names)
    set(decorated "")
    foreach(s IN LISTS symbols)
      if(s MATCHES "^${n}@[0-9]+$")
        set(decorated "${s}")
        break()
      endif()
    endforeach()
    if(decorated STREQUAL "")
      list(APPEND missing "${n}")
      continue()
    endif()
    if(n IN_LIST ZYRAK_DECORATED_ONLY_EXPORTS)
      string(APPEND link "  _${decorated} = ${decorated}\n")
      string(APPEND import "  ${decorated} == _${decorated}\n")
    else()
      string(APPEND link "  ${n} = ${decorated}\n")
      string(APPEND import "  ${decorated} == ${n}\n")
    endif()
  endforeach()
else()
  zyrak_defined_functions("${NM}" "${ARCHIVES}" symbols)
  set(missing "")
  foreach(n IN LISTS names)
    if(n IN_LIST symbols)
      string(APPEND link "  ${n}\n")
    else()
      list(APPEND missing "${n}")
    endif()
  endforeach()
endif()
if(missing)
  message(STATUS "declared in zyrakusb.h but not defined, so not exported: ${missing}")
endif()

file(WRITE "${OUT}.tmp" "${link}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.tmp" "${OUT}")
if(IMPORT_OUT)
  file(WRITE "${IMPORT_OUT}.tmp" "${import}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${IMPORT_OUT}.tmp" "${IMPORT_OUT}")
endif()
