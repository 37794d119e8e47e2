# Sanitizer and fuzzing builds (presets asan, tsan and fuzz). The flags go to every target,
# whisper.cpp and ggml included: memory that crosses into them (audio buffers, model bytes) is
# then checked on both sides, and ggml's worker threads are seen by ThreadSanitizer.
set(OSTREL_SANITISEUR "" CACHE STRING
  "asan (AddressSanitizer + UndefinedBehaviorSanitizer), tsan (ThreadSanitizer), or empty")
set_property(CACHE OSTREL_SANITISEUR PROPERTY STRINGS "" asan tsan)
option(OSTREL_FUZZ "Build the libFuzzer targets of tests/fuzz (clang, with OSTREL_SANITISEUR=asan)" OFF)

if(OSTREL_SANITISEUR STREQUAL "asan")
  # Undefined behaviour ends the program at the first report, like a memory error.
  set(OSTREL_DRAPEAUX_SANITISEUR -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  # Programs linking WebKit leave out the dynamic type check: libstdc++'s inline code compiled
  # into them (shared_ptr's release) is also what JavaScriptCore calls, on its objects built
  # without type information, which the check then stops on. The fuzz targets keep it.
  if(NOT OSTREL_FUZZ)
    list(APPEND OSTREL_DRAPEAUX_SANITISEUR -fno-sanitize=vptr)
  endif()
elseif(OSTREL_SANITISEUR STREQUAL "tsan")
  set(OSTREL_DRAPEAUX_SANITISEUR -fsanitize=thread)
elseif(NOT OSTREL_SANITISEUR STREQUAL "")
  message(FATAL_ERROR "OSTREL_SANITISEUR: asan, tsan or empty, not `${OSTREL_SANITISEUR}`")
endif()
if(OSTREL_FUZZ AND NOT (OSTREL_SANITISEUR STREQUAL "asan" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  message(FATAL_ERROR "OSTREL_FUZZ needs clang and OSTREL_SANITISEUR=asan (the fuzz preset)")
endif()

if(OSTREL_DRAPEAUX_SANITISEUR)
  add_compile_options(${OSTREL_DRAPEAUX_SANITISEUR} -fno-omit-frame-pointer)
  add_link_options(${OSTREL_DRAPEAUX_SANITISEUR})
endif()
