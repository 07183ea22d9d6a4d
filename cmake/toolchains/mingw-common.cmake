# What both Windows toolchains share (mingw-i686.cmake, mingw-x86_64.cmake
# set ZYRAK_MINGW_TRIPLE and include this): Debian's MinGW-w64 compilers in
# their -posix variants, whose libstdc++ has std::thread, std::mutex and
# std::condition_variable, which the library's worker and events use.
# Everything is linked statically, so zyrakusb.dll and the test programs need
# no MinGW runtime DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${ZYRAK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZYRAK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZYRAK_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${ZYRAK_MINGW_TRIPLE}-dlltool)
set(CMAKE_OBJDUMP ${ZYRAK_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${ZYRAK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
