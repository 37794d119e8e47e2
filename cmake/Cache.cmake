# Compiler cache: every compilation of every build folder (whisper.cpp and ggml included) goes
# through ccache when it is installed. Paths under the repository are hashed relative to it and
# the working folder is left out, so a fresh clone elsewhere on the same machine reuses what an
# earlier build of the same sources compiled.
option(OSTREL_CCACHE "Compile through ccache when it is installed" ON)
find_program(OSTREL_CCACHE_EXE ccache)
if(OSTREL_CCACHE AND OSTREL_CCACHE_EXE)
  set(lanceur ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${OSTREL_CCACHE_EXE})
  set(CMAKE_C_COMPILER_LAUNCHER ${lanceur})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${lanceur})
endif()
