# Embeds binary files into the executable as byte arrays.
# ostrel_incorporer(<output.cpp> <symbol> <input>) writes a source defining
#   extern const unsigned char <symbol>[]; extern const std::size_t <symbol>_taille;
function(ostrel_incorporer sortie symbole entree)
  add_custom_command(
    OUTPUT ${sortie}
    COMMAND ${CMAKE_COMMAND} -DENTREE=${entree} -DSORTIE=${sortie} -DSYMBOLE=${symbole}
            -P ${PROJECT_SOURCE_DIR}/cmake/IncorporerFichier.cmake
    DEPENDS ${entree} ${PROJECT_SOURCE_DIR}/cmake/IncorporerFichier.cmake
    COMMENT "Embedding ${symbole}"
    VERBATIM)
endfunction()

# The built-in shell page as both systems embed it: app/ecran/index.html with the invoke bridge's
# name written in (its only @…@ field), in <build>/ecran/index.html.
set(OSTREL_PAGE_ECRAN_HTML ${CMAKE_BINARY_DIR}/ecran/index.html)
configure_file(${PROJECT_SOURCE_DIR}/app/ecran/index.html ${OSTREL_PAGE_ECRAN_HTML} @ONLY)

# That page compressed with Brotli into <output>.
function(ostrel_compresser_page sortie)
  add_custom_command(
    OUTPUT ${sortie}
    COMMAND ${BROTLI_EXE} --best --force --output=${sortie} ${OSTREL_PAGE_ECRAN_HTML}
    DEPENDS ${OSTREL_PAGE_ECRAN_HTML}
    VERBATIM)
endfunction()
