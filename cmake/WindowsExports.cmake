# The names zyrakusb.dll exports, and how. On 32-bit Windows the interface is
# __stdcall, so the compiled symbol of `InitDevices(void)` is `_InitDevices@0`;
# the DLL exports it under the plain name, except for the three functions
# applications import by their decorated names only. The number after the @
# (the bytes of arguments) is read from the compiled objects rather than
# worked out from the header, so it is what the compiler made.
include("${CMAKE_CURRENT_LIST_DIR}/HeaderExports.cmake")

# Exported under their decorated names only, on 32-bit Windows.
set(ZYRAK_DECORATED_ONLY_EXPORTS SearchChannel zyrakSaveData zyrakSetFixBadPixel)
# Their published names, which applications look up (checked against the DLL).
set(ZYRAK_DECORATED_NAME_SearchChannel "_SearchChannel@4")
set(ZYRAK_DECORATED_NAME_zyrakSaveData "_zyrakSaveData@0")
set(ZYRAK_DECORATED_NAME_zyrakSetFixBadPixel "_zyrakSetFixBadPixel@8")

# zyrak_defined_functions(<nm> <archives> <out-var>): every global function
# symbol the archives define, as nm prints it (with the leading underscore
# of 32-bit symbols).
function(zyrak_defined_functions nm archives out)
  execute_process(COMMAND ${nm} --defined-only -g ${archives}
    OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${nm} failed: ${err}")
  endif()
  string(REGEX MATCHALL "[ \t]T [^ \t\n]+" found "${text}")
  list(TRANSFORM found REPLACE "^[ \t]T " "")
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# zyrak_decorated_symbols(<nm> <archives> <out-var>): every "Name@N" symbol
# (without the leading underscore) the archives define.
function(zyrak_decorated_symbols nm archives out)
  zyrak_defined_functions("${nm}" "${archives}" symbols)
  list(FILTER symbols INCLUDE REGEX "^_[A-Za-z_][A-Za-z0-9_]*@[0-9]+$")
  list(TRANSFORM symbols REPLACE "^_" "")
  set(${out} "${symbols}" PARENT_SCOPE)
endfunction()

# zyrak_published_names(<header> <arch> <out-var>): the names applications
# find the header's functions under in the DLL: plain, except the
# decorated-only three on i686.
function(zyrak_published_names header arch out)
  zyrak_header_exports("${header}" names)
  set(published "")
  foreach(n IN LISTS names)
    if(arch STREQUAL "i686" AND DEFINED ZYRAK_DECORATED_NAME_${n})
      list(APPEND published "${ZYRAK_DECORATED_NAME_${n}}")
    else()
      list(APPEND published "${n}")
    endif()
  endforeach()
  set(${out} "${published}" PARENT_SCOPE)
endfunction()
