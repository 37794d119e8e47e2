# The Windows build's libraries, each made from Debian's own source package into the build folder
# (dependances/<nom>/installation/), or taken from the machine's cache of them
# (CacheDependances.cmake), so that HTTP, cryptography and audio capture keep one implementation
# on both platforms:
#   externe::sodium     libsodium, static
#   externe::curl       libcurl, static, Schannel (the system's TLS and certificate store), HTTP(S) only
#   externe::portaudio  PortAudio, static, WASAPI host API only
#   externe::brotli     Brotli, static, for the built-in page
# and nlohmann/json from Debian's headers (nlohmann_json::nlohmann_json, as on Linux).
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/CacheDependances.cmake)

# The versions of bookworm's source packages (`apt-cache showsrc` through the private configuration
# below). A version the archive no longer serves fails the build: pin the one it serves then.
set(OSTREL_SOURCE_SODIUM libsodium=1.0.18-1+deb12u1)
set(OSTREL_SOURCE_CURL curl=7.88.1-10+deb12u15)
set(OSTREL_SOURCE_PORTAUDIO portaudio19=19.6.0-1.2)
set(OSTREL_SOURCE_BROTLI brotli=1.0.9-2)

set(OSTREL_DEPENDANCES ${CMAKE_BINARY_DIR}/dependances)
set(sources_debian ${CMAKE_CURRENT_LIST_DIR}/sources-debian.sh)
set(apt ${OSTREL_DEPENDANCES}/apt)

# The source indexes, read once per build folder.
add_custom_command(OUTPUT ${apt}/listes-lues
  COMMAND ${sources_debian} listes ${apt}
  COMMAND ${CMAKE_COMMAND} -E touch ${apt}/listes-lues
  COMMENT "Index des paquets sources de Debian (configuration apt privée)"
  VERBATIM)
add_custom_target(ostrel_sources_debian DEPENDS ${apt}/listes-lues)

# Compilations through ccache, keyed on paths relative to the unpacked tree: a fresh build folder
# elsewhere on the machine reuses them.
set(cc_sans_lanceur ${OSTREL_CIBLE_MINGW}-gcc-posix)
set(cc ${cc_sans_lanceur})
if(OSTREL_CCACHE AND OSTREL_CCACHE_EXE)
  set(cc "${OSTREL_CCACHE_EXE} ${cc}")
endif()
set(env_dep ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=<SOURCE_DIR> CCACHE_NOHASHDIR=1 "CC=${cc}"
  "AR=${CMAKE_AR}" "RANLIB=${CMAKE_RANLIB}")
set(configure_dep --host=${OSTREL_CIBLE_MINGW} --prefix=<INSTALL_DIR> --enable-static --disable-shared
  --disable-dependency-tracking)
# One source package built in its own unpacked tree and installed into
# dependances/<nom>/installation/ (PRODUITS: its archives there), then put into the cache; or that
# folder filled from the cache at configure time. Every step's output goes to a log file of
# dependances/<nom>/src/<nom>-stamp/, shown when the step fails. FICHIERS: the files the steps
# read besides the source package (patches).
function(ostrel_source_debian nom source)
  cmake_parse_arguments(PARSE_ARGV 2 A "" "" "PREPARER;CONFIGURER;CONSTRUIRE;INSTALLER;PRODUITS;FICHIERS")
  set(prefixe ${OSTREL_DEPENDANCES}/${nom}/installation)
  # Imported targets need their header folder to exist when the build is generated.
  file(MAKE_DIRECTORY ${prefixe}/include)
  set(recette "${source}")
  foreach(etape PREPARER CONFIGURER CONSTRUIRE INSTALLER)
    string(APPEND recette "\n${etape} ${A_${etape}}")
  endforeach()
  string(REPLACE "${PROJECT_SOURCE_DIR}/" "" recette "${recette}")
  string(REPLACE "${cc}" "${cc_sans_lanceur}" recette "${recette}")
  ostrel_entree_dependance(entree ${nom} "${recette}" ${A_FICHIERS})
  ostrel_restaurer_dependance(restauree "${entree}" ${prefixe} "${A_PRODUITS}")
  if(restauree)
    add_custom_target(${nom})
    return()
  endif()
  list(TRANSFORM A_PRODUITS PREPEND ${prefixe}/)
  ExternalProject_Add(${nom}
    PREFIX ${OSTREL_DEPENDANCES}/${nom}
    INSTALL_DIR ${prefixe}
    DOWNLOAD_COMMAND ${sources_debian} source ${apt} ${source} <SOURCE_DIR>
    PATCH_COMMAND ${A_PREPARER}
    BUILD_IN_SOURCE ON
    CONFIGURE_COMMAND ${A_CONFIGURER}
    BUILD_COMMAND ${A_CONSTRUIRE}
    INSTALL_COMMAND ${A_INSTALLER}
    BUILD_BYPRODUCTS ${A_PRODUITS}
    DEPENDS ostrel_sources_debian
    LOG_DOWNLOAD ON LOG_PATCH ON LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
  if(entree)
    ExternalProject_Add_Step(${nom} cache
      COMMAND ${CMAKE_COMMAND} -DPREFIXE=<INSTALL_DIR> -DENTREE=${entree} -P ${OSTREL_PUBLIER_DEPENDANCE}
      DEPENDEES install
      COMMENT "${nom} mise dans le cache des dépendances")
  endif()
endfunction()

# The imported target `cible` of the archive `archive` of library `nom`, with its headers.
function(ostrel_dependance_importee cible nom archive)
  set(prefixe ${OSTREL_DEPENDANCES}/${nom}/installation)
  add_library(${cible} STATIC IMPORTED GLOBAL)
  set_target_properties(${cible} PROPERTIES IMPORTED_LOCATION ${prefixe}/${archive}
    INTERFACE_INCLUDE_DIRECTORIES ${prefixe}/include)
  add_dependencies(${cible} ${nom})
endfunction()

# libsodium: the source package has no configure script. Its autogen.sh would fetch newer
# config.guess/config.sub from the network; the tree's own do. No stack protector: MinGW's needs
# libssp in every program.
ostrel_source_debian(dep_sodium ${OSTREL_SOURCE_SODIUM}
  PREPARER ${CMAKE_COMMAND} -E env DO_NOT_UPDATE_CONFIG_SCRIPTS=1 ./autogen.sh
  CONFIGURER ${env_dep} ./configure ${configure_dep} --disable-ssp --disable-pie
  CONSTRUIRE ${env_dep} make -C src/libsodium
  INSTALLER ${env_dep} make -C src/libsodium install
  PRODUITS lib/libsodium.a)
ostrel_dependance_importee(externe::sodium dep_sodium lib/libsodium.a)
set_target_properties(externe::sodium PROPERTIES INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)

# libcurl: HTTP over Schannel; every other protocol and optional library left out.
ostrel_source_debian(dep_curl ${OSTREL_SOURCE_CURL}
  CONFIGURER ${env_dep} ./configure ${configure_dep} --with-schannel --without-openssl --without-zlib --without-brotli
    --without-zstd --without-libpsl --without-libidn2 --without-nghttp2 --without-libssh2
    --without-librtmp --without-ca-bundle --without-ca-path --disable-ftp --disable-file
    --disable-ldap --disable-ldaps --disable-rtsp --disable-dict --disable-telnet --disable-tftp
    --disable-pop3 --disable-imap --disable-smb --disable-smtp --disable-gopher --disable-mqtt
    --disable-manual --disable-ntlm-wb --disable-unix-sockets
  CONSTRUIRE ${env_dep} make -C lib
  INSTALLER ${env_dep} make -C lib install COMMAND make -C include install
  PRODUITS lib/libcurl.a)
ostrel_dependance_importee(externe::curl dep_curl lib/libcurl.a)
set_target_properties(externe::curl PROPERTIES INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
  INTERFACE_LINK_LIBRARIES "bcrypt;advapi32;crypt32;ws2_32;secur32")

# PortAudio 19.6 with WASAPI, after the small fixes MinGW-w64 needs (correctifs/portaudio/): the
# Windows SDK's own headers, which MinGW-w64 has, instead of the tree's old copies.
file(GLOB correctifs_portaudio ${CMAKE_CURRENT_LIST_DIR}/correctifs/portaudio/*.patch)
set(appliquer)
foreach(correctif IN LISTS correctifs_portaudio)
  list(APPEND appliquer COMMAND patch -p1 --forward --input=${correctif})
endforeach()
list(POP_FRONT appliquer)
ostrel_source_debian(dep_portaudio ${OSTREL_SOURCE_PORTAUDIO}
  PREPARER ${appliquer} COMMAND ${CMAKE_COMMAND} -E rm -rf src/hostapi/wasapi/mingw-include
  CONFIGURER ${env_dep} ./configure ${configure_dep} --with-winapi=wasapi
  CONSTRUIRE ${env_dep} make lib/libportaudio.la
  INSTALLER ${env_dep} make install
  PRODUITS lib/libportaudio.a
  FICHIERS ${correctifs_portaudio})
ostrel_dependance_importee(externe::portaudio dep_portaudio lib/libportaudio.a)
set_target_properties(externe::portaudio PROPERTIES INTERFACE_LINK_LIBRARIES "winmm;ole32;uuid")

# Brotli: its plain Makefile's static library (decoder and encoder; the program links the decoder).
ostrel_source_debian(dep_brotli ${OSTREL_SOURCE_BROTLI}
  CONFIGURER ${CMAKE_COMMAND} -E true
  CONSTRUIRE ${env_dep} make lib
  INSTALLER ${CMAKE_COMMAND} -E make_directory <INSTALL_DIR>/lib
    COMMAND ${CMAKE_COMMAND} -E copy libbrotli.a <INSTALL_DIR>/lib/libbrotli.a
    COMMAND ${CMAKE_COMMAND} -E copy_directory c/include/brotli <INSTALL_DIR>/include/brotli
  PRODUITS lib/libbrotli.a)
ostrel_dependance_importee(externe::brotli dep_brotli lib/libbrotli.a)

# nlohmann/json is headers only: Debian's, copied apart so that the build machine's /usr/include
# never comes before MinGW-w64's own headers.
set(json ${OSTREL_DEPENDANCES}/nlohmann-json)
if(NOT EXISTS ${json}/nlohmann/json.hpp)
  if(NOT EXISTS /usr/include/nlohmann/json.hpp)
    message(FATAL_ERROR "nlohmann/json.hpp absent : installer nlohmann-json3-dev (make deps)")
  endif()
  file(COPY /usr/include/nlohmann DESTINATION ${json})
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${json})
