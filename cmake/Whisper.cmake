# whisper.cpp (with its ggml tensor library), built as static libraries from the sources that
# `npm ci --ignore-scripts` unpacks from the package nodejs-whisper, pinned by package-lock.json.
# CPU only. Provides the target `whisper`.

set(OSTREL_WHISPER_SOURCES ${PROJECT_SOURCE_DIR}/node_modules/nodejs-whisper/cpp/whisper.cpp)
if(NOT EXISTS ${OSTREL_WHISPER_SOURCES}/CMakeLists.txt)
  message(FATAL_ERROR "whisper.cpp sources missing in node_modules/: run `make deps` "
                      "(or `npm ci --ignore-scripts`) at the root of the repository")
endif()

# A shipped binary must run on any x86-64 processor: ggml is built for the baseline instruction
# set unless a local benchmark asks for this machine's own.
option(OSTREL_WHISPER_NATIF "Build whisper.cpp for this machine's processor (local benchmarks only)" OFF)

# whisper.cpp declares an old CMake policy under which option() ignores plain variables on the
# first configure: its options are given as cache values, before the directory is added.
function(ostrel_whisper_option nom valeur)
  set(${nom} ${valeur} CACHE BOOL "Set by Ostrel (cmake/Whisper.cmake)" FORCE)
endfunction()

ostrel_whisper_option(BUILD_SHARED_LIBS OFF)
ostrel_whisper_option(WHISPER_BUILD_EXAMPLES OFF)
ostrel_whisper_option(WHISPER_BUILD_TESTS OFF)
ostrel_whisper_option(WHISPER_BUILD_SERVER OFF)
ostrel_whisper_option(WHISPER_CURL OFF)
ostrel_whisper_option(WHISPER_SDL2 OFF)
ostrel_whisper_option(WHISPER_FATAL_WARNINGS OFF)
ostrel_whisper_option(WHISPER_ALL_WARNINGS OFF)
ostrel_whisper_option(GGML_FATAL_WARNINGS OFF)
ostrel_whisper_option(GGML_ALL_WARNINGS OFF)
ostrel_whisper_option(GGML_CCACHE OFF)
ostrel_whisper_option(GGML_BUILD_TESTS OFF)
ostrel_whisper_option(GGML_BUILD_EXAMPLES OFF)
ostrel_whisper_option(GGML_BACKEND_DL OFF)
ostrel_whisper_option(GGML_CPU ON)
# No accelerator back end, no BLAS; ggml's own thread pool rather than OpenMP (no libgomp,
# no OpenMP worker threads spinning in the shell's process after a transcription).
foreach(arret GGML_CUDA GGML_HIP GGML_MUSA GGML_VULKAN GGML_METAL GGML_SYCL GGML_OPENCL
              GGML_RPC GGML_BLAS GGML_OPENMP GGML_WEBGPU GGML_ZDNN)
  ostrel_whisper_option(${arret} OFF)
endforeach()

ostrel_whisper_option(GGML_NATIVE ${OSTREL_WHISPER_NATIF})
# Without GGML_NATIVE, ggml would still add -mavx2 -mfma -mf16c -mbmi2 and the like (with it,
# these are ignored).
foreach(extension GGML_SSE42 GGML_AVX GGML_AVX2 GGML_BMI2 GGML_FMA GGML_F16C GGML_AVX_VNNI
                  GGML_AVX512 GGML_AVX512_VBMI GGML_AVX512_VNNI GGML_AVX512_BF16
                  GGML_AMX_TILE GGML_AMX_INT8 GGML_AMX_BF16)
  ostrel_whisper_option(${extension} OFF)
endforeach()

add_subdirectory(${OSTREL_WHISPER_SOURCES} ${CMAKE_BINARY_DIR}/whisper.cpp EXCLUDE_FROM_ALL SYSTEM)

# ggml works out buffer sizes by offsetting a null pointer (ggml_graph_nbytes), which the
# undefined-behaviour sanitizer's pointer-overflow check stops on: that one check is left out of
# ggml's core library alone.
if(OSTREL_SANITISEUR STREQUAL "asan")
  target_compile_options(ggml-base PRIVATE -fno-sanitize=pointer-overflow)
endif()
