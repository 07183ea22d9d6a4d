# GoogleTest for the Windows cross build, compiled from Debian's sources
# (package googletest, /usr/src/googletest) with the cross compiler; the
# targets get the names find_package(GTest) gives on Linux.
set(ZYRAK_GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS "${ZYRAK_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "${ZYRAK_GOOGLETEST_SOURCE_DIR} has no GoogleTest sources: apt-get install googletest")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
# GoogleTest is not held to this project's warnings.
set(zyrak_saved_options "${CMAKE_CXX_FLAGS}")
get_directory_property(zyrak_saved_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory("${ZYRAK_GOOGLETEST_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${zyrak_saved_compile_options}")
foreach(t gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${t})
    add_library(GTest::${t} ALIAS ${t})
  endif()
endforeach()
