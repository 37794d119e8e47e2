# The WebView2 SDK (NuGet package Microsoft.Web.WebView2, pinned below), restored into the build
# folder at configure time by the machine's own `dotnet` client and its configured feed; never
# committed. Gives:
#   externe::webview2          the SDK's headers (WebView2.h), with the MinGW-w64 shims
#   OSTREL_CHARGEUR_WEBVIEW2   the x64 WebView2Loader.dll, which the program loads at run time from
#                              its own folder (the MSVC static loader library is not used)
#   OSTREL_ENTETE_WEBVIEW2     WebView2.h
# Included by each folder that needs these (the variables are a folder's own).

set(OSTREL_VERSION_WEBVIEW2 1.0.2903.40)
set(dossier ${CMAKE_BINARY_DIR}/webview2)
set(paquet ${dossier}/paquets/microsoft.web.webview2/${OSTREL_VERSION_WEBVIEW2}/build/native)

if(NOT EXISTS ${paquet}/include/WebView2.h OR NOT EXISTS ${paquet}/x64/WebView2Loader.dll)
  find_program(OSTREL_DOTNET dotnet)
  if(NOT OSTREL_DOTNET)
    message(FATAL_ERROR "dotnet absent : il restaure le SDK de WebView2 (paquet Microsoft.Web.WebView2)")
  endif()
  # Restored from a copy in the build folder, so that the client's own files (obj/) stay there too.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/webview2/restauration.csproj ${dossier}/restauration.csproj @ONLY)
  message(STATUS "SDK de WebView2 ${OSTREL_VERSION_WEBVIEW2} : dotnet restore")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1
            ${OSTREL_DOTNET} restore ${dossier}/restauration.csproj --packages ${dossier}/paquets
    RESULT_VARIABLE statut OUTPUT_VARIABLE sortie ERROR_VARIABLE sortie)
  if(NOT statut EQUAL 0 OR NOT EXISTS ${paquet}/include/WebView2.h)
    message(FATAL_ERROR "Restauration du SDK de WebView2 impossible :\n${sortie}")
  endif()
endif()

if(NOT TARGET ostrel_sdk_webview2)
  add_library(ostrel_sdk_webview2 INTERFACE)
  # SYSTEM: the SDK's header carries MSVC pragmas that GCC warns about.
  target_include_directories(ostrel_sdk_webview2 SYSTEM INTERFACE
    ${paquet}/include ${CMAKE_CURRENT_LIST_DIR}/compat/webview2)
  add_library(externe::webview2 ALIAS ostrel_sdk_webview2)
endif()
set(OSTREL_CHARGEUR_WEBVIEW2 ${paquet}/x64/WebView2Loader.dll)
set(OSTREL_ENTETE_WEBVIEW2 ${paquet}/include/WebView2.h)
