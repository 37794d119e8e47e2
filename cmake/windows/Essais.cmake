# Tests of the Windows build: GoogleTest cross-built from Debian's sources, every test program run
# under Wine (cmake/windows/wine.sh) inside the run that tests/windows/session-wine.sh prepares
# (`make test-windows`).
include(GoogleTest)

set(OSTREL_SOURCES_GOOGLETEST /usr/src/googletest)
if(NOT EXISTS ${OSTREL_SOURCES_GOOGLETEST}/CMakeLists.txt)
  message(FATAL_ERROR "${OSTREL_SOURCES_GOOGLETEST} absent : installer googletest (make deps)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${OSTREL_SOURCES_GOOGLETEST} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Programs run as `wine.sh DOSSIER_DLL programme.exe …`: the DLLs of the build (ggml-base.dll)
# are found in the bundle, as the program finds them beside itself.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine.sh ${OSTREL_BUNDLE_DIR})

# ostrel_test_windows(nom sources... [EN_BLOC] [BIBLIOTHEQUES cibles...] [PROPRIETES propriété valeur...])
# A GoogleTest program linked with the portable core (and the given libraries), run under Wine:
# each of its tests a ctest test, listed when ctest starts (under Wine too); with EN_BLOC, the whole
# program one ctest test, for a large suite (a program takes about half a second to start under Wine).
function(ostrel_test_windows nom)
  cmake_parse_arguments(PARSE_ARGV 1 A "EN_BLOC" "" "BIBLIOTHEQUES;PROPRIETES")
  add_executable(${nom} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${nom} PRIVATE ostrel_coeur ${A_BIBLIOTHEQUES} GTest::gtest_main GTest::gmock)
  # What the tests share (tests/outils/), the names of parameterised cases among it.
  target_include_directories(${nom} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(A_EN_BLOC)
    add_test(NAME windows/${nom} COMMAND ${nom} --gtest_brief=1)
    set_tests_properties(windows/${nom} PROPERTIES LABELS windows ${A_PROPRIETES})
  else()
    gtest_discover_tests(${nom} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
                         PROPERTIES LABELS windows ${A_PROPRIETES})
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/SignatureEssai.cmake)
