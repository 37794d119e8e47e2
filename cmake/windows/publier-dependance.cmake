# Puts a library just installed into its cache entry (cmake/windows/CacheDependances.cmake):
#   cmake -DPREFIXE=<installation> -DENTREE=<entry> -P publier-dependance.cmake
# Its headers and static archives and their manifest are written beside the entry, then moved
# into place in one rename, so that another build never sees half an entry; when another build
# put the entry there first, this copy is dropped. A cache that cannot be written only warns.
file(GLOB_RECURSE fichiers RELATIVE ${PREFIXE} ${PREFIXE}/include/* ${PREFIXE}/lib/*.a)
list(SORT fichiers)
get_filename_component(cache ${ENTREE} DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory ${cache})
execute_process(COMMAND mktemp -d ${ENTREE}.XXXXXX OUTPUT_VARIABLE provisoire OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE erreur)
if(erreur)
  message(WARNING "${ENTREE} : cache des dépendances non inscriptible")
  return()
endif()
set(manifeste)
foreach(chemin IN LISTS fichiers)
  file(SHA256 ${PREFIXE}/${chemin} somme)
  string(APPEND manifeste "${somme}  ${chemin}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${PREFIXE}/${chemin} ${provisoire}/${chemin} RESULT_VARIABLE erreur)
  if(erreur)
    message(WARNING "${ENTREE} : copie dans le cache impossible")
    file(REMOVE_RECURSE ${provisoire})
    return()
  endif()
endforeach()
file(WRITE ${provisoire}/manifeste.sha256 "${manifeste}")
file(RENAME ${provisoire} ${ENTREE} RESULT deja)
if(deja)
  file(REMOVE_RECURSE ${provisoire})
endif()
