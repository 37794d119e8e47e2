# Cross-build for 64-bit Windows with Debian's MinGW-w64, POSIX thread model (std::thread and
# std::mutex as GCC implements them on winpthreads). Used by the `windows` preset.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OSTREL_CIBLE_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${OSTREL_CIBLE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OSTREL_CIBLE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${OSTREL_CIBLE_MINGW}-windres)
set(CMAKE_AR ${OSTREL_CIBLE_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${OSTREL_CIBLE_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW-w64 tree and the build folder, never from the
# build machine's own /usr; programs (code generators, brotli) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${OSTREL_CIBLE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No MinGW DLL beside the program: the compiler's runtime libraries are linked in, in programs
# and DLLs alike. A DLL exports none of their symbols (MinGW exports every symbol of a DLL that
# marks none for export, as ggml's core does): each module keeps its own copy.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--exclude-libs,ALL")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -Wl,--exclude-libs,ALL")
# Test programs are console programs; the shell itself is a GUI one (add_executable(… WIN32 …),
# entry point wWinMain).
# Wide Windows APIs at the edges, UTF-8 inside: the UNICODE macros select the W functions.
# No interprocedural register allocation: a template instantiated in several objects (a COMDAT,
# such as std::mt19937's refill) is kept once by the linker, possibly a copy compiled with other
# registers than the one its callers were optimised against. GCC trusts that on Windows, where
# nothing is interposed, and a caller then reads registers the kept copy overwrote (whisper.cpp's
# sampling read a vector's bounds from the generator's state and crashed).
set(CMAKE_C_FLAGS_INIT "-DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0A00 -fno-ipa-ra")
set(CMAKE_CXX_FLAGS_INIT "-DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0A00 -fno-ipa-ra")
