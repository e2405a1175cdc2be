# Cross build for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686).
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
#         -DZORVANTA_HOST_TOOLS="<folder of a native formconv>;<folder of a native zorvanta-iconsizes>"
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZORVANTA_MINGW_TRIPLET i686-w64-mingw32)
# The posix thread model gives the full <thread>/<mutex> of the standard library.
find_program(CMAKE_C_COMPILER NAMES ${ZORVANTA_MINGW_TRIPLET}-gcc-posix ${ZORVANTA_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZORVANTA_MINGW_TRIPLET}-g++-posix ${ZORVANTA_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZORVANTA_MINGW_TRIPLET}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${ZORVANTA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A self-contained executable: the C and C++ runtimes (and winpthreads) linked
# in statically, so it needs no DLL beyond the system's own. The shake nests
# (see MaxShakeDepth in Unit1.h): a 16 MiB stack holds the deepest nesting.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--stack,16777216")
# The release build's optimisation and stripping: see the top-level CMakeLists.txt.

# Test programs built here run under Wine where it is installed (ctest, and
# googletest's test discovery).
find_program(ZORVANTA_WINE NAMES wine)
if(ZORVANTA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVANTA_WINE})
endif()
