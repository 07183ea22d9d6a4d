# Cross build for 32-bit Windows (i686) with Debian's MinGW-w64 compilers.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZYRAK_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Doubles in SSE2 registers, rounded to 64 bits after every operation, as on
# every 64-bit port. The x87 unit's 80-bit intermediates would round
# differently: smoothing, the Fourier filter, the polynomial and the fast
# number formatter would no longer give the bits they give elsewhere. Every
# processor Windows has needed since Windows 8 has SSE2.
# 32-bit Windows promises a caller's stack only 4-byte alignment (programs
# built by other compilers keep to that): a function that wants 16 bytes for
# its SSE2 spills aligns the stack itself.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")

# Programs built here run under Wine (the 32-bit loader; needs wine32:i386).
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
