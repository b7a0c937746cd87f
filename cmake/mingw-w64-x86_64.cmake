# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model,
# so std::thread and std::mutex work as on Linux).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SKARNEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SKARNEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SKARNEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SKARNEL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${SKARNEL_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${SKARNEL_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Libraries and headers come only from the mingw sysroot, programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SKARNEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs built here run under Wine.
find_program(SKARNEL_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(SKARNEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SKARNEL_WINE})
endif()
