# Each folder of src/ is its own static library, and it sees only the folders
# below it: its include root is a directory of links to exactly those folders,
# so an include that reaches up a layer ("usb/" including "core/Library.h")
# does not compile.
#
#   zyrak_layer(<folder> SOURCES <files...> [BELOW <folders...>] [LINK <targets...>])
#
# BELOW lists every folder the layer may include from (transitively closed by
# the caller), LINK extra libraries. The target is zyrak_<folder with / as _>.

set(ZYRAK_INCLUDE_ROOTS "${PROJECT_BINARY_DIR}/include-roots")

function(zyrak_layer folder)
  cmake_parse_arguments(L "" "" "SOURCES;BELOW;LINK" ${ARGN})
  string(REPLACE "/" "_" id "${folder}")
  set(target "zyrak_${id}")
  set(root "${ZYRAK_INCLUDE_ROOTS}/${id}")
  file(REMOVE_RECURSE "${root}")
  # File by file, so that a folder's subfolders (platform/libusb under
  # platform) stay layers of their own.
  foreach(dir ${folder} ${L_BELOW})
    file(MAKE_DIRECTORY "${root}/${dir}")
    file(GLOB headers CONFIGURE_DEPENDS LIST_DIRECTORIES false "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
    foreach(h ${headers})
      get_filename_component(name "${h}" NAME)
      file(CREATE_LINK "${h}" "${root}/${dir}/${name}" SYMBOLIC)
    endforeach()
  endforeach()
  add_library(${target} STATIC ${L_SOURCES})
  target_include_directories(${target} PRIVATE "${root}" "${PROJECT_SOURCE_DIR}/include")
  target_compile_definitions(${target} PUBLIC ZYRAK_BUILDING)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  foreach(dir ${L_BELOW})
    string(REPLACE "/" "_" dep "${dir}")
    if(TARGET zyrak_${dep})
      target_link_libraries(${target} PUBLIC zyrak_${dep})
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC Threads::Threads ${L_LINK})
  set_property(GLOBAL APPEND PROPERTY ZYRAK_LAYERS ${target})
endfunction()
