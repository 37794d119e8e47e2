# Replaces the installed copy whole, so files removed from the sources disappear too.
file(REMOVE_RECURSE ${SITE_PACKAGES}/vandrel ${RACINE})
file(COPY ${SOURCE}/vandrel DESTINATION ${SITE_PACKAGES}
     PATTERN __pycache__ EXCLUDE PATTERN README.md EXCLUDE)
file(COPY ${SOURCE}/racine/ DESTINATION ${RACINE})
