# The warnings of our own code: one INTERFACE target, linked by `ostrel_avertir` to every target of
# ours. Third-party code (whisper.cpp and ggml) keeps its own flags. Warnings are errors where
# OSTREL_ERREURS_AVERTISSEMENTS is on, as in every preset CI builds. Designated initialisers leave
# members at their defaults on purpose, which GCC's missing-field-initializers would report. GCC 12
# sees overlapping copies in std::string's inline code at -O3 (release builds) where there are none.
option(OSTREL_ERREURS_AVERTISSEMENTS "Treat the warnings of our own code as errors" OFF)
add_library(ostrel_avertissements INTERFACE)
set(drapeaux -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
  $<$<BOOL:${OSTREL_ERREURS_AVERTISSEMENTS}>:-Werror>)
target_compile_options(ostrel_avertissements INTERFACE "$<$<COMPILE_LANGUAGE:C,CXX>:${drapeaux}>")

# Links ostrel_avertissements to every compiled target declared in `dossier` and the folders below
# it, once all are declared, so that a new target is covered without being named. Folders outside
# the repository or inside node_modules/, and targets compiling whisper.cpp's own sources (a
# benchmark's reference program), are not ours.
function(ostrel_avertir dossier)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${dossier} NORMALIZE dans_le_depot)
  if(NOT dans_le_depot OR dossier MATCHES "/node_modules(/|$)")
    return()
  endif()
  get_property(cibles DIRECTORY ${dossier} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(cible IN LISTS cibles)
    get_target_property(type ${cible} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${cible} SOURCES)
    set(tiers FALSE)
    foreach(source IN LISTS sources)
      cmake_path(IS_PREFIX OSTREL_WHISPER_SOURCES ${source} NORMALIZE de_whisper)
      if(de_whisper)
        set(tiers TRUE)
      endif()
    endforeach()
    if(NOT tiers)
      target_link_libraries(${cible} PRIVATE ostrel_avertissements)
    endif()
  endforeach()
  get_property(sous_dossiers DIRECTORY ${dossier} PROPERTY SUBDIRECTORIES)
  foreach(sous_dossier IN LISTS sous_dossiers)
    ostrel_avertir(${sous_dossier})
  endforeach()
endfunction()
