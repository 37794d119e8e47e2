# The Windows libraries kept outside the clone (OSTREL_CACHE_DEPENDANCES, by default
# ~/.cache/ostrel/dependances-windows): the first build on a machine fills it, and every later
# build folder, of any clone, takes a library from it instead of configuring and compiling it
# again (no compiler cache serves the configure scripts). One entry per library and key; the key
# covers what the library's files follow from: the source package's pinned version, the steps
# of its recipe, the patches, and the toolchain's own files. An entry holds the headers and
# static archives and a manifest of their SHA-256, checked before use: an entry that does not
# match is removed, and the library is built again and put back.

if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(cache_defaut $ENV{XDG_CACHE_HOME}/ostrel/dependances-windows)
else()
  set(cache_defaut $ENV{HOME}/.cache/ostrel/dependances-windows)
endif()
set(OSTREL_CACHE_DEPENDANCES ${cache_defaut} CACHE PATH
  "Folder of the Windows libraries shared by every build folder on this machine (empty: none)")
set(OSTREL_PUBLIER_DEPENDANCE ${CMAKE_CURRENT_LIST_DIR}/publier-dependance.cmake)

# The toolchain as the libraries see it: the compiler's driver and compiler proper, the assembler,
# the archiver, and MinGW-w64's headers (their version is in _mingw_mac.h).
function(ostrel_empreinte_chaine sortie)
  set(outils ${CMAKE_C_COMPILER} ${CMAKE_AR} ${CMAKE_RANLIB})
  foreach(programme cc1 as ar)
    execute_process(COMMAND ${CMAKE_C_COMPILER} -print-prog-name=${programme}
      OUTPUT_VARIABLE chemin OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND outils ${chemin})
  endforeach()
  list(APPEND outils ${CMAKE_FIND_ROOT_PATH}/include/_mingw.h ${CMAKE_FIND_ROOT_PATH}/include/_mingw_mac.h)
  set(empreinte)
  foreach(outil IN LISTS outils)
    if(NOT IS_ABSOLUTE ${outil})
      unset(chemin_outil)
      find_program(chemin_outil ${outil} NO_CACHE REQUIRED)
      set(outil ${chemin_outil})
    endif()
    file(SHA256 ${outil} somme)
    string(APPEND empreinte "${somme}\n")
  endforeach()
  set(${sortie} ${empreinte} PARENT_SCOPE)
endfunction()
if(OSTREL_CACHE_DEPENDANCES)
  ostrel_empreinte_chaine(OSTREL_EMPREINTE_CHAINE)
endif()

# The entry of library `nom` for its recipe (a text without this clone's or build's paths) and
# the files whose contents it reads (patches); empty when there is no cache.
function(ostrel_entree_dependance sortie nom recette)
  set(${sortie} "" PARENT_SCOPE)
  if(NOT OSTREL_CACHE_DEPENDANCES)
    return()
  endif()
  set(texte "${recette}\n${OSTREL_EMPREINTE_CHAINE}")
  foreach(fichier IN LISTS ARGN)
    file(SHA256 ${fichier} somme)
    string(APPEND texte "${somme}\n")
  endforeach()
  string(SHA256 cle "${texte}")
  string(SUBSTRING ${cle} 0 32 cle)
  set(${sortie} ${OSTREL_CACHE_DEPENDANCES}/${nom}-${cle} PARENT_SCOPE)
endfunction()

# Copies the files of `entree` into `prefixe` if the entry holds every one of `produits` (paths
# relative to it) and each file matches its manifest; sets `resultat` to whether it did. An
# entry that does not match is removed, so that the build puts a good one back.
function(ostrel_restaurer_dependance resultat entree prefixe produits)
  set(${resultat} FALSE PARENT_SCOPE)
  if(NOT entree OR NOT EXISTS ${entree}/manifeste.sha256)
    return()
  endif()
  file(STRINGS ${entree}/manifeste.sha256 lignes)
  set(fichiers)
  set(valide TRUE)
  foreach(ligne IN LISTS lignes)
    if(NOT ligne MATCHES "^([0-9a-f]+)  ((include|lib)/[^ ]+)$")
      set(valide FALSE)
      break()
    endif()
    set(attendue ${CMAKE_MATCH_1})
    set(chemin ${CMAKE_MATCH_2})
    if(chemin MATCHES "(^|/)\\.\\.(/|$)" OR IS_DIRECTORY ${entree}/${chemin} OR NOT EXISTS ${entree}/${chemin})
      set(valide FALSE)
      break()
    endif()
    file(SHA256 ${entree}/${chemin} somme)
    if(NOT somme STREQUAL attendue)
      set(valide FALSE)
      break()
    endif()
    list(APPEND fichiers ${chemin})
  endforeach()
  foreach(produit IN LISTS produits)
    if(NOT produit IN_LIST fichiers)
      set(valide FALSE)
    endif()
  endforeach()
  if(NOT valide)
    message(WARNING "${entree} ne correspond pas à son manifeste : retirée, la bibliothèque sera reconstruite")
    file(REMOVE_RECURSE ${entree})
    return()
  endif()
  foreach(chemin IN LISTS fichiers)
    get_filename_component(dossier ${prefixe}/${chemin} DIRECTORY)
    file(MAKE_DIRECTORY ${dossier})
    file(COPY_FILE ${entree}/${chemin} ${prefixe}/${chemin} ONLY_IF_DIFFERENT)
  endforeach()
  set(${resultat} TRUE PARENT_SCOPE)
endfunction()
