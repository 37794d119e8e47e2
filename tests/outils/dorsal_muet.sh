#!/bin/sh
# A back end that never reports its dashboard (the shell page stays on its opening screen) and
# honours the stop: on the order "quitter" it reports "fin" and ends; it also ends with its input.
# Stands in for the interpreter (OSTREL_PYTHON): the shell's arguments are ignored.
while IFS= read -r ordre; do
  case "$ordre" in
    *'"quitter"'*) printf '%s\n' '{"evenement":"fin"}'; exit 0 ;;
  esac
done
