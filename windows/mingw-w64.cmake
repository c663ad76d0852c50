# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads,
# so std::thread works through winpthreads). Used for the libraries in the
# cache and for the game itself:  cmake -DCMAKE_TOOLCHAIN_FILE=windows/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KWIRLO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KWIRLO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KWIRLO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KWIRLO_MINGW}-windres)
set(CMAKE_AR ${KWIRLO_MINGW}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${KWIRLO_MINGW}-ranlib CACHE FILEPATH "")
# The libraries come from the prefix given in CMAKE_FIND_ROOT_PATH, never
# from the host; the host's programs (python3, wine) stay reachable.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KWIRLO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
