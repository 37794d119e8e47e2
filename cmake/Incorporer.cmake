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

# The built-in shell page (app/ecran/index.html) compressed with Brotli into <output>, as both
# systems embed it.
function(ostrel_compresser_page sortie)
  add_custom_command(
    OUTPUT ${sortie}
    COMMAND ${BROTLI_EXE} --best --force --output=${sortie} ${PROJECT_SOURCE_DIR}/app/ecran/index.html
    DEPENDS ${PROJECT_SOURCE_DIR}/app/ecran/index.html
    VERBATIM)
endfunction()
