# whisper.cpp and ggml's core static, ggml's CPU back end as loadable modules (one per variant of
# ggml's list), included by cmake/Whisper.cmake.
#
# ggml makes its back ends modules only when all its libraries are shared (GGML_BACKEND_DL
# requires BUILD_SHARED_LIBS). Within whisper.cpp's tree alone, BUILD_SHARED_LIBS is on and a
# library of no stated type is made static. On Linux the modules leave ggml's core out and bind
# to the program's own copy, which the program exports: one ggml in the process (one back-end
# registry, one CPU buffer type), and a module that needs nothing from a library search path.
# A Windows DLL cannot bind to its program's symbols: there ggml's core (ggml-base) is a DLL of
# its own beside the program, which the program and the variants share.
function(add_library nom)
  if(OSTREL_DANS_WHISPER AND NOT (WIN32 AND nom STREQUAL "ggml-base")
     AND NOT "${ARGV1}" MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE|UNKNOWN|ALIAS)$")
    _add_library(${nom} STATIC ${ARGN})
  else()
    _add_library(${ARGV})
  endif()
endfunction()
# The static core does not need its modules built: the chosen variants are built below.
function(add_dependencies cible)
  if(NOT (OSTREL_DANS_WHISPER AND cible STREQUAL "ggml"))
    _add_dependencies(${ARGV})
  endif()
endfunction()

function(ostrel_ajouter_whisper)
  set(OSTREL_DANS_WHISPER ON)
  ostrel_regler_arbre_whisper()
  set(BUILD_SHARED_LIBS ON)
  add_subdirectory(${OSTREL_WHISPER_SOURCES} ${CMAKE_BINARY_DIR}/whisper.cpp EXCLUDE_FROM_ALL SYSTEM)
endfunction()
ostrel_ajouter_whisper()

if(OSTREL_GGML_VARIANTES STREQUAL "toutes")
  set(variantes ${GGML_AVAILABLE_BACKENDS})
  list(FILTER variantes INCLUDE REGEX "^ggml-cpu-")
  if(WIN32)
    # Its AMX code does not assemble with MinGW-w64's binutils.
    list(REMOVE_ITEM variantes ggml-cpu-sapphirerapids)
  endif()
else()
  list(TRANSFORM OSTREL_GGML_VARIANTES PREPEND ggml-cpu- OUTPUT_VARIABLE variantes)
endif()
if(NOT ggml-cpu-x64 IN_LIST variantes)
  message(FATAL_ERROR "OSTREL_GGML_VARIANTES: x64, the x86-64 baseline, is always built")
endif()

# ggml's core headers and definitions, without its code.
add_library(ostrel_ggml_entetes INTERFACE)
target_include_directories(ostrel_ggml_entetes SYSTEM INTERFACE
  $<TARGET_PROPERTY:ggml-base,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(ostrel_ggml_entetes INTERFACE $<TARGET_PROPERTY:ggml-base,INTERFACE_COMPILE_DEFINITIONS>)
foreach(variante IN LISTS variantes)
  if(NOT TARGET ${variante})
    message(FATAL_ERROR "OSTREL_GGML_VARIANTES: ggml has no CPU variant `${variante}`")
  endif()
  set_target_properties(${variante} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${OSTREL_DOSSIER_VARIANTES_GGML})
  if(WIN32)
    # Windows names: ggml-cpu-<variant>.dll.
    set_target_properties(${variante} PROPERTIES PREFIX "")
    target_compile_options(${variante} PRIVATE -include ${CMAKE_CURRENT_LIST_DIR}/windows/compat/ggml_mingw.h)
  else()
    get_target_property(liens ${variante} LINK_LIBRARIES)
    list(TRANSFORM liens REPLACE "^ggml-base$" ostrel_ggml_entetes)
    set_target_properties(${variante} PROPERTIES LINK_LIBRARIES "${liens}")
  endif()
endforeach()
add_custom_target(ostrel_variantes_ggml)
add_dependencies(ostrel_variantes_ggml ${variantes})
add_dependencies(whisper ostrel_variantes_ggml)
set(OSTREL_CIBLES_VARIANTES_GGML ${variantes})

if(WIN32)
  # ggml-base.dll beside the program, where Windows looks for a program's DLLs first.
  set_target_properties(ggml-base PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${OSTREL_BUNDLE_DIR})
else()
  # Every program linking ggml exports the core's functions to the modules, whole: a module may
  # call one that the program itself does not.
  target_link_options(ggml-base INTERFACE "LINKER:--dynamic-list=${CMAKE_CURRENT_LIST_DIR}/ggml-exporte.txt")
endif()
