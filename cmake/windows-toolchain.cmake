# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads).
# The prefixes that hold Windows builds of Qt and GoogleTest come from
# TINTWELL_WINDOWS_PREFIXES (a CMake list, or the environment variable of the
# same name separated by ';'), so the same file serves Qt's own build and
# Tintwell's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT TINTWELL_WINDOWS_PREFIXES AND DEFINED ENV{TINTWELL_WINDOWS_PREFIXES})
  set(TINTWELL_WINDOWS_PREFIXES "$ENV{TINTWELL_WINDOWS_PREFIXES}")
endif()
# try_compile projects read this file again and need the same prefixes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TINTWELL_WINDOWS_PREFIXES)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TINTWELL_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
