# Cross-builds native 64-bit Windows programs on Debian with MinGW-w64, the
# posix-threads variant (the win32 variant has no std::mutex or std::thread).
# Programs run on this machine through Wine, so tests and discovery work as usual.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZORVIKA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVIKA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVIKA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVIKA_MINGW_TRIPLET}-windres)

# Headers and libraries come only from the MinGW tree; programs (compilers,
# pkg-config itself) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVIKA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must never answer with the host's Linux libraries: it looks only
# in the MinGW tree (where Debian ships no .pc files, so a lookup fails loudly).
set(ENV{PKG_CONFIG_LIBDIR} /usr/${ZORVIKA_MINGW_TRIPLET}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} /usr/${ZORVIKA_MINGW_TRIPLET})

# One self-contained .exe: no libstdc++, libgcc or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and gtest discovery run the programs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
