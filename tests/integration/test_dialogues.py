"""The real GTK message boxes (tests/integration/hote_dialogues.cpp), asked for from worker
threads, read and answered from outside the process through AT-SPI (tests/outils/dialogues.py)."""

import json
import os
import sys
from pathlib import Path

import pytest

DEPOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(DEPOT / "tests" / "outils"))

import dialogues  # noqa: E402
from hote_lignes import HoteLignes, hote_construit  # noqa: E402

ATTENTE = 20  # seconds, upper bound of any single wait
TITRE = "Mise à jour de Ostrel"
# Taken as plain text: no format directive, no markup.
OFFRE = "Ostrel 0.7.0 est disponible (tu as la 0.6.0).\n\n« Correctifs » <b>100 %s</b> …"


class Hote(HoteLignes):
    def __init__(self):
        # With the accessibility bridge, which the boxes are read through.
        super().__init__(hote_construit("hote_dialogues"), attente=ATTENTE,
                         env={k: v for k, v in os.environ.items() if k != "NO_AT_BRIDGE"})

    def reponse(self):
        return json.loads(self.ligne())

    def envoyer(self, **commande):
        self.envoyer_ligne(json.dumps(commande))


@pytest.fixture
def hote():
    hote = Hote()
    yield hote
    hote.arreter()


def test_informer(hote):
    hote.envoyer(id="i", titre=TITRE, message="Ostrel est à jour.")
    [boite] = dialogues.attendre_boites(hote.proc.pid)
    assert (boite.titre, boite.message, boite.boutons) == (TITRE, "Ostrel est à jour.", ["OK"])

    # The UI thread keeps running while the caller waits.
    hote.envoyer(ui=1)
    assert hote.reponse() == {"ui": 1}

    boite.cliquer("OK")
    assert hote.reponse() == {"id": "i", "reponse": None}
    dialogues.attendre_boites(hote.proc.pid, 0)


@pytest.mark.parametrize("geste, attendu", [("Installer et relancer", True), ("Plus tard", False), (None, False)],
                         ids=["accepter", "refuser", "fermer"])
def test_demander(hote, geste, attendu):
    hote.envoyer(id="d", titre=TITRE, message=OFFRE, accepter="Installer et relancer", refuser="Plus tard")
    [boite] = dialogues.attendre_boites(hote.proc.pid)
    assert (boite.titre, boite.message) == (TITRE, OFFRE)
    assert sorted(boite.boutons) == ["Installer et relancer", "Plus tard"]
    if geste:
        boite.cliquer(geste)
    else:
        boite.fermer()
    assert hote.reponse() == {"id": "d", "reponse": attendu}
    dialogues.attendre_boites(hote.proc.pid, 0)


def test_plusieurs_boites_a_la_fois(hote):
    for n in (1, 2):
        hote.envoyer(id=n, titre=f"Boîte {n}", message=f"Question {n}", accepter="Oui", refuser="Non")
    boites = {b.titre: b for b in dialogues.attendre_boites(hote.proc.pid, nombre=2)}
    assert {t: b.message for t, b in boites.items()} == {"Boîte 1": "Question 1", "Boîte 2": "Question 2"}

    boites["Boîte 2"].cliquer("Oui")
    assert hote.reponse() == {"id": 2, "reponse": True}
    [restante] = dialogues.attendre_boites(hote.proc.pid)
    assert restante.titre == "Boîte 1"
    restante.cliquer("Non")
    assert hote.reponse() == {"id": 1, "reponse": False}
