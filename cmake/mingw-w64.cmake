# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# variant: std::thread and std::mutex need it).
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that run alone: the C and C++ runtimes, winpthread and zlib linked
# in, so no DLL has to travel with the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)

# GCC 12 misreads its own inlined std::string copies here (-Wrestrict and
# -Warray-bounds on "text" + string); the native build keeps both checks.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict -Wno-array-bounds")

# Tests run under wine.
find_program(VARNSIGHT_WINE NAMES wine wine64)
if(VARNSIGHT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNSIGHT_WINE})
endif()
