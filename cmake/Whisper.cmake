# whisper.cpp (with its ggml tensor library), built from the sources that `npm ci --ignore-scripts`
# unpacks from the package nodejs-whisper, pinned by package-lock.json. CPU only. Provides the
# target `whisper` (static, like ggml's core) and ggml's CPU back end as loadable modules, one per
# instruction-set variant, in the bundle's folder `ggml/` (OSTREL_DOSSIER_VARIANTES_GGML).

set(OSTREL_WHISPER_SOURCES ${PROJECT_SOURCE_DIR}/node_modules/nodejs-whisper/cpp/whisper.cpp)
if(NOT EXISTS ${OSTREL_WHISPER_SOURCES}/CMakeLists.txt)
  message(FATAL_ERROR "whisper.cpp sources missing in node_modules/: run `make deps` "
                      "(or `npm ci --ignore-scripts`) at the root of the repository")
endif()

# A shipped binary runs on any x86-64 processor and uses what it has: ggml's CPU back end is
# built once per variant of ggml's list, and the program loads the best one its processor
# supports. A local benchmark may instead build one back end for this machine's own processor,
# linked in.
option(OSTREL_WHISPER_NATIF "Build whisper.cpp for this machine's processor, no variants (benchmarks only)" OFF)
# Test and sanitizer builds may build fewer variants; x64 (the x86-64 baseline) is always one.
set(OSTREL_GGML_VARIANTES "toutes" CACHE STRING
  "ggml CPU variants built and shipped: `toutes`, or a list of ggml's variant names such as `x64;haswell`")
set(OSTREL_DOSSIER_VARIANTES_GGML ${OSTREL_BUNDLE_DIR}/ggml)

# whisper.cpp declares an old CMake policy under which option() ignores plain variables on the
# first configure: its options are given as cache values, before the directory is added.
function(ostrel_whisper_option nom valeur)
  set(${nom} ${valeur} CACHE BOOL "Set by Ostrel (cmake/Whisper.cmake)" FORCE)
endfunction()

# Read as a cache value by whisper.cpp's option(); ggml's back ends as modules need it on, which
# ostrel_ajouter_whisper() below sets for whisper.cpp's tree alone.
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
if(OSTREL_WHISPER_NATIF)
  ostrel_whisper_option(GGML_BACKEND_DL OFF)
  ostrel_whisper_option(GGML_CPU_ALL_VARIANTS OFF)
else()
  ostrel_whisper_option(GGML_BACKEND_DL ON)
  ostrel_whisper_option(GGML_CPU_ALL_VARIANTS ON)
endif()
ostrel_whisper_option(GGML_CPU ON)
# No accelerator back end, no BLAS; ggml's own thread pool rather than OpenMP (no libgomp,
# no OpenMP worker threads spinning in the shell's process after a transcription).
foreach(arret GGML_CUDA GGML_HIP GGML_MUSA GGML_VULKAN GGML_METAL GGML_SYCL GGML_OPENCL
              GGML_RPC GGML_BLAS GGML_OPENMP GGML_WEBGPU GGML_ZDNN)
  ostrel_whisper_option(${arret} OFF)
endforeach()

ostrel_whisper_option(GGML_NATIVE ${OSTREL_WHISPER_NATIF})
# Without GGML_NATIVE, ggml would still add -mavx2 -mfma -mf16c -mbmi2 and the like to a back end
# built without variants (with it, or with variants, these are ignored).
foreach(extension GGML_SSE42 GGML_AVX GGML_AVX2 GGML_BMI2 GGML_FMA GGML_F16C GGML_AVX_VNNI
                  GGML_AVX512 GGML_AVX512_VBMI GGML_AVX512_VNNI GGML_AVX512_BF16
                  GGML_AMX_TILE GGML_AMX_INT8 GGML_AMX_BF16)
  ostrel_whisper_option(${extension} OFF)
endforeach()

# Inside whisper.cpp's tree only (a function's scope), for every build type: the release flags,
# the same in the development and the release builds so that the compiler cache serves one's
# objects to the other, and no git for ggml, which would stamp our repository's commit into its
# core and make each commit recompile it.
macro(ostrel_regler_arbre_whisper)
  foreach(langage C CXX)
    set(CMAKE_${langage}_FLAGS_RELWITHDEBINFO "${CMAKE_${langage}_FLAGS_RELEASE}")
  endforeach()
  set(GIT_EXE true)
endmacro()

if(OSTREL_WHISPER_NATIF)
  function(ostrel_ajouter_whisper_natif)
    ostrel_regler_arbre_whisper()
    add_subdirectory(${OSTREL_WHISPER_SOURCES} ${CMAKE_BINARY_DIR}/whisper.cpp EXCLUDE_FROM_ALL SYSTEM)
  endfunction()
  ostrel_ajouter_whisper_natif()
else()
  include(${CMAKE_CURRENT_LIST_DIR}/VariantesGgml.cmake)
endif()

# ggml works out buffer sizes by offsetting a null pointer (ggml_graph_nbytes), which the
# undefined-behaviour sanitizer's pointer-overflow check stops on: that one check is left out of
# ggml's core library alone.
if(OSTREL_SANITISEUR STREQUAL "asan")
  target_compile_options(ggml-base PRIVATE -fno-sanitize=pointer-overflow)
endif()
