# zyrakusb.dll: exports from a module-definition file made from the header
# and the compiled layers (cmake/MakeDefFile.cmake), never from dllexport; on
# 32-bit Windows the import library comes from dlltool, so that applications
# compiled with the header (__stdcall, decorated symbols) link against it.
include(${PROJECT_SOURCE_DIR}/cmake/WindowsExports.cmake)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ZYRAK_DLL_ARCH i686)
else()
  set(ZYRAK_DLL_ARCH x86_64)
endif()
set(ZYRAK_DEF_FILE "${PROJECT_BINARY_DIR}/zyrakusb-${ZYRAK_DLL_ARCH}.def")
set(ZYRAK_IMPORT_DEF_FILE "${PROJECT_BINARY_DIR}/zyrakusb-${ZYRAK_DLL_ARCH}-import.def")
set(zyrak_def_outputs "${ZYRAK_DEF_FILE}")
set(zyrak_import_def_arg "")
if(ZYRAK_DLL_ARCH STREQUAL "i686")
  list(APPEND zyrak_def_outputs "${ZYRAK_IMPORT_DEF_FILE}")
  set(zyrak_import_def_arg "-DIMPORT_OUT=${ZYRAK_IMPORT_DEF_FILE}")
endif()
string(REPLACE ";" "," zyrak_archive_arg "${zyrak_archives}")  # a list, comma-separated
add_custom_command(
  OUTPUT ${zyrak_def_outputs}
  COMMAND ${CMAKE_COMMAND} -DHEADER=${PROJECT_SOURCE_DIR}/include/zyrakusb.h -DARCH=${ZYRAK_DLL_ARCH}
          -DNM=${CMAKE_NM} "-DARCHIVES=${zyrak_archive_arg}" -DOUT=${ZYRAK_DEF_FILE} ${zyrak_import_def_arg}
          -P ${PROJECT_SOURCE_DIR}/cmake/MakeDefFile.cmake
  DEPENDS "${PROJECT_SOURCE_DIR}/include/zyrakusb.h" "${PROJECT_SOURCE_DIR}/cmake/MakeDefFile.cmake"
          "${PROJECT_SOURCE_DIR}/cmake/WindowsExports.cmake" ${zyrak_layers}
  COMMENT "Module-definition file of zyrakusb.dll (${ZYRAK_DLL_ARCH})"
  VERBATIM)
add_custom_target(zyrak_def_file DEPENDS ${zyrak_def_outputs})
add_dependencies(zyrakusb zyrak_def_file)
target_link_options(zyrakusb PRIVATE "${ZYRAK_DEF_FILE}" "-Wl,--no-undefined")
get_property(zyrak_system_libs GLOBAL PROPERTY ZYRAK_PLATFORM_SYSTEM_LIBS)
target_link_libraries(zyrakusb PRIVATE ${zyrak_system_libs})
set_target_properties(zyrakusb PROPERTIES
  PREFIX ""
  IMPORT_PREFIX "lib"
  LINK_DEPENDS "${ZYRAK_DEF_FILE}")
if(ZYRAK_DLL_ARCH STREQUAL "i686")
  find_program(ZYRAK_DLLTOOL NAMES ${CMAKE_DLLTOOL} i686-w64-mingw32-dlltool REQUIRED)
  add_custom_command(TARGET zyrakusb POST_BUILD
    COMMAND ${ZYRAK_DLLTOOL} -m i386 -d "${ZYRAK_IMPORT_DEF_FILE}" -D zyrakusb.dll -l "$<TARGET_LINKER_FILE:zyrakusb>"
    COMMENT "Import library of zyrakusb.dll (dlltool)"
    VERBATIM)
endif()
