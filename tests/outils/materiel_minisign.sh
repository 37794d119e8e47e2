#!/usr/bin/env bash
# Two key pairs (a, b), a package and its signatures, made by the minisign command-line tool for
# the signature verification tests (tests/unit/test_majs_minisign.cpp):
#   materiel_minisign.sh DOSSIER
# paquet.deb, a.pub, b.pub, prehachee.minisig (key a, default pre-hashed algorithm),
# historique.minisig (key a, legacy algorithm), par_b.minisig (key b).
set -euo pipefail
mkdir -p "$1"
cd "$1"
rm -f a.pub a.key b.pub b.key ./*.minisig
exec </dev/null >/dev/null
head -c 100000 /dev/urandom > paquet.deb
minisign -G -W -p a.pub -s a.key
minisign -G -W -p b.pub -s b.key
minisign -S -s a.key -m paquet.deb -x prehachee.minisig
minisign -S -l -s a.key -m paquet.deb -x historique.minisig
minisign -S -s b.key -m paquet.deb -x par_b.minisig
