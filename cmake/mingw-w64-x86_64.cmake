# Cross-build for 64-bit Windows with Debian's MinGW-w64 (packages g++-mingw-w64-x86-64-posix, wine):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DQUILLON_HIDAPI_WINDOWS_DIR=<the folder scripts/windows/build-hidapi.sh printed>
# scripts/setup.sh windows does all of it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread flavour: std::thread, std::mutex and std::condition_variable exist only there (the win32 flavour
# of GCC 12 has none of them), and the programmer's gang runs one thread per box.
set(QUILLON_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLON_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLON_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLON_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW root only, never from the Linux host; programs (pkg-config, bash) from
# the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLON_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread linked in: a line PC gets one .exe that needs only the DLLs Windows itself
# ships (libpq.dll aside, which comes in the same folder), never libstdc++-6.dll or libwinpthread-1.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs and anything else the build runs go through wine, with its own diagnostics off so that a test's
# output is the program's alone, in a wine prefix (C: drive and registry) of the build folder: what the tests write
# to the registry never reaches the user's ~/.wine, and a fresh build folder starts from a clean Windows.
find_program(QUILLON_WINE NAMES wine wine64 wine-stable)
if(QUILLON_WINE)
  set(QUILLON_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEDEBUG=-all WINEPREFIX=${QUILLON_WINEPREFIX} ${QUILLON_WINE})
endif()
