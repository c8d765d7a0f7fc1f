# Cross-building VelloLib for 64-bit Windows with Debian's MinGW-w64 (the
# msvcrt flavour, POSIX threads, so std::thread works):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
# Every .exe links libstdc++, libgcc and winpthreads statically, so it needs
# only Windows' own DLLs; the programs are of the GUI subsystem (-mwindows),
# whose console the library makes itself. Usable by a learner's project too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELLO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELLO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELLO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELLO_MINGW_TRIPLET}-windres)

# Libraries and headers of the target only; programs (the build's own tools)
# of the host; CMake packages also where CMAKE_PREFIX_PATH names them (an
# unpacked VelloLib zip).
set(CMAKE_FIND_ROOT_PATH /usr/${VELLO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
