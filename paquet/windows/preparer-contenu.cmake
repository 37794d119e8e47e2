# Lays out what the installer puts in its folder, at build time, and writes the NSIS macro that
# names each of its entries (paquet/windows/ostrel.nsi: what an update replaces, and what the
# uninstaller removes).
#   -DBUNDLE=   the build's bundle: ostrel.exe and its DLLs beside it, ggml's variants in ggml/
#   -DRACINE=   the back end's root folder, laid out as racine\ (empty: none)
#   -DPYTHON=   the embedded Python environment, laid out as python\ (empty: none)
#   -DSORTIE=   the folder to lay out, replaced whole
#   -DMACRO=    the NSIS file to write
#   -DSIGNER=   the signing script (signer.cmake.in) for the program and its DLLs (empty: unsigned)
file(REMOVE_RECURSE ${SORTIE})
file(MAKE_DIRECTORY ${SORTIE})
# Only the program's own files: test programs of a test build share the bundle folder.
file(GLOB fichiers LIST_DIRECTORIES false ${BUNDLE}/ostrel.exe ${BUNDLE}/*.dll)
file(COPY ${fichiers} DESTINATION ${SORTIE})
file(COPY ${BUNDLE}/ggml DESTINATION ${SORTIE} FILES_MATCHING PATTERN "*.dll")
if(SIGNER)
  # Microsoft's WebView2 loader keeps Microsoft's own signature.
  file(GLOB a_signer ${SORTIE}/ostrel.exe ${SORTIE}/*.dll ${SORTIE}/ggml/*.dll)
  list(FILTER a_signer EXCLUDE REGEX "/WebView2Loader\\.dll$")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DFICHIERS=${a_signer}" -P ${SIGNER} COMMAND_ERROR_IS_FATAL ANY)
endif()
foreach(dossier IN ITEMS RACINE PYTHON)
  if(${dossier})
    if(NOT IS_DIRECTORY ${${dossier}})
      message(FATAL_ERROR "OSTREL_WINDOWS_${dossier} : ${${dossier}} n'est pas un dossier")
    endif()
    string(TOLOWER ${dossier} nom)
    file(MAKE_DIRECTORY ${SORTIE}/${nom})
    file(COPY ${${dossier}}/ DESTINATION ${SORTIE}/${nom} PATTERN __pycache__ EXCLUDE)
  endif()
endforeach()

# OSTREL_ENTREES op: the NSIS macro `op` once per entry of the folder's top level (a file or a folder).
set(lignes "!macro OSTREL_ENTREES operation\n")
file(GLOB entrees RELATIVE ${SORTIE} LIST_DIRECTORIES true ${SORTIE}/*)
foreach(entree IN LISTS entrees)
  string(APPEND lignes "  !insertmacro \${operation} \"${entree}\"\n")
endforeach()
string(APPEND lignes "!macroend\n")
file(WRITE ${MACRO} ${lignes})
