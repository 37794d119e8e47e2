# The test build signs what it builds (paquet/windows/) with a code-signing certificate of its
# own, made here with openssl under a throwaway authority (a test build's default setting): the
# tests check each signed file against that authority (OSTREL_AUTORITE_SIGNATURE_ESSAI). The key
# and its password stay in the build folder; the authority's key is deleted once it has signed.
block(PROPAGATE OSTREL_AUTORITE_SIGNATURE_ESSAI)
  set(dossier ${CMAKE_BINARY_DIR}/signature-essai)
  set(OSTREL_AUTORITE_SIGNATURE_ESSAI ${dossier}/autorite.pem)
  if(NOT EXISTS ${dossier}/certificat.p12)
    find_program(OSTREL_OPENSSL openssl REQUIRED)
    file(MAKE_DIRECTORY ${dossier})
    string(RANDOM LENGTH 32 mot_de_passe)
    file(WRITE ${dossier}/mot-de-passe ${mot_de_passe})
    file(WRITE ${dossier}/extensions.cnf "keyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
    foreach(commande IN ITEMS
        "req -x509 -newkey rsa:2048 -nodes -days 3650 -subj /CN=Autorite-essai-Ostrel -keyout autorite.key \
         -out autorite.pem -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign"
        "req -newkey rsa:2048 -nodes -subj /CN=Zorvane-essai -keyout cle.key -out demande.csr"
        "x509 -req -days 3650 -in demande.csr -CA autorite.pem -CAkey autorite.key -set_serial 2 \
         -extfile extensions.cnf -out certificat.pem"
        "pkcs12 -export -inkey cle.key -in certificat.pem -certfile autorite.pem -passout file:mot-de-passe \
         -out certificat.p12")
      separate_arguments(arguments UNIX_COMMAND ${commande})
      execute_process(COMMAND ${OSTREL_OPENSSL} ${arguments} WORKING_DIRECTORY ${dossier}
                      OUTPUT_QUIET ERROR_VARIABLE erreur RESULT_VARIABLE code)
      if(NOT code EQUAL 0)
        message(FATAL_ERROR "Certificat de signature d'essai impossible : ${erreur}")
      endif()
    endforeach()
    file(REMOVE ${dossier}/autorite.key ${dossier}/cle.key ${dossier}/demande.csr)
  endif()
  set(OSTREL_SIGNATURE_CERTIFICAT ${dossier}/certificat.p12 CACHE FILEPATH "")
  set(OSTREL_SIGNATURE_MOT_DE_PASSE ${dossier}/mot-de-passe CACHE FILEPATH "")
endblock()
