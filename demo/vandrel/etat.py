"""The back end's status: assistant, virtual machine, runs and job offers.

Every change bumps `version` (the pages poll it) and, when it touches what the
tray shows, hands the new "etat" event to `sur_changement`.
"""

from __future__ import annotations

import json
import threading
import time
from dataclasses import asdict, dataclass
from pathlib import Path
from typing import Callable

IA_ID = "claude"
IA_NOM = "Claude"

# Offers that the simulated runs "find", in this order, round and round.
CATALOGUE = [
    ("Développeuse ou développeur C++ embarqué", "Atelier Brume", "Lyon"),
    ("Ingénieure ou ingénieur logiciel bureau Linux", "Corvelle", "Grenoble"),
    ("Développeur·se Python, outils internes", "Mistrale Énergie", "Télétravail"),
    ("Responsable technique application de bureau", "Pelerin & fils", "Annecy"),
    ("Ingénieur·e qualité logicielle", "Halbran", "Lyon"),
    ("Développeur·se WebKit et GTK", "Sorbe Libre", "Saint-Étienne"),
    ("Architecte logiciel temps réel", "Nivéa Systèmes", "Valence"),
]
ANNONCES_DE_DEPART = 3
ANNONCES_PAR_PASSAGE = 2


@dataclass
class Annonce:
    id: str
    titre: str
    entreprise: str
    lieu: str
    decision: str | None = None  # None (à trancher), "retenue" or "ecartee"


class Etat:
    def __init__(self, racine: Path, donnees: Path, sur_changement: Callable[[dict], None]):
        self.verrou = threading.RLock()
        self._fichier = donnees / "vandrel-etat.json"
        self._sur_changement = sur_changement
        self.racine = racine
        self.profil = _lire_json(racine / "profil.json")
        self.version = 0
        self.connecte = False
        self.vm = "Stopped"
        self.annonces: list[Annonce] = []
        self.passages = 0
        self.dernier_passage: str | None = None
        self.nouvelles = 0
        self.en_cours: str | None = None
        self.etape: str | None = None
        self.interrompu = False
        self._charger()

    # --- reading -----------------------------------------------------------------

    def a_trancher(self) -> list[Annonce]:
        with self.verrou:
            return [a for a in self.annonces if a.decision is None]

    def retenues(self) -> list[Annonce]:
        with self.verrou:
            return [a for a in self.annonces if a.decision == "retenue"]

    def texte_passage(self) -> str:
        with self.verrou:
            if self.en_cours:
                return "Passage en cours…"
            if self.interrompu:
                return "Passage interrompu : il reprendra au prochain lancement"
            if self.dernier_passage is None:
                return "Aucun passage pour l'instant"
            return f"Dernier passage à {self.dernier_passage} : {self.nouvelles} nouvelle(s) annonce(s)"

    def evenement(self) -> dict:
        with self.verrou:
            return {
                "claude": {"id": IA_ID, "nom": IA_NOM, "connecte": self.connecte},
                "mode": "distant",
                "vm": {"statut": self.vm},
                "passage": {"texte": self.texte_passage()},
                "a_trancher": len(self.a_trancher()),
            }

    def instantane(self) -> dict:
        """Everything the pages show, as plain JSON."""
        with self.verrou:
            return {
                **self.evenement(),
                "version": self.version,
                "en_cours": self.en_cours,
                "etape": self.etape,
                "annonces": [asdict(a) for a in self.annonces],
            }

    # --- changes -----------------------------------------------------------------

    def connecter(self, connecte: bool) -> None:
        with self.verrou:
            self.connecte = connecte
            self._change(publier=True)

    def decider(self, identifiant: str, decision: str | None) -> bool:
        with self.verrou:
            for annonce in self.annonces:
                if annonce.id == identifiant:
                    annonce.decision = decision
                    self._change(publier=True)
                    return True
            return False

    def changer_vm(self, statut: str) -> None:
        with self.verrou:
            self.vm = statut
            self._change(publier=True)

    def debuter_passage(self, titre: str) -> None:
        with self.verrou:
            self.en_cours, self.etape, self.interrompu = titre, None, False
            self._change(publier=True)

    def avancer_passage(self, etape: str) -> None:
        with self.verrou:
            self.etape = etape
            self._change(publier=False)

    def terminer_passage(self) -> int:
        with self.verrou:
            self._trouver(ANNONCES_PAR_PASSAGE)
            self.passages += 1
            self.nouvelles = ANNONCES_PAR_PASSAGE
            self.dernier_passage = time.strftime("%H:%M")
            self.en_cours = self.etape = None
            self._change(publier=True)
            return self.nouvelles

    def interrompre_passage(self) -> None:
        with self.verrou:
            self.en_cours = self.etape = None
            self.interrompu = True
            self._change(publier=True)

    # --- internals ---------------------------------------------------------------

    def _trouver(self, nombre: int) -> None:
        for _ in range(nombre):
            rang = len(self.annonces)
            titre, entreprise, lieu = CATALOGUE[rang % len(CATALOGUE)]
            self.annonces.append(Annonce(f"a{rang + 1}", titre, entreprise, lieu))

    def _change(self, publier: bool) -> None:
        self.version += 1
        self._enregistrer()
        if publier:
            self._sur_changement(self.evenement())

    def _charger(self) -> None:
        donnees = _lire_json(self._fichier)
        try:
            self.connecte = bool(donnees.get("connecte", False))
            self.annonces = [Annonce(**a) for a in donnees.get("annonces", [])]
            self.passages = int(donnees.get("passages", 0))
            self.dernier_passage = donnees.get("dernier_passage")
            self.nouvelles = int(donnees.get("nouvelles", 0))
            self.interrompu = bool(donnees.get("interrompu", False))
        except (TypeError, ValueError):
            self.annonces = []
        if not self.annonces:
            self._trouver(ANNONCES_DE_DEPART)

    def _enregistrer(self) -> None:
        contenu = {
            "connecte": self.connecte,
            "annonces": [asdict(a) for a in self.annonces],
            "passages": self.passages,
            "dernier_passage": self.dernier_passage,
            "nouvelles": self.nouvelles,
            "interrompu": self.interrompu,
        }
        try:
            self._fichier.parent.mkdir(parents=True, exist_ok=True)
            self._fichier.write_text(json.dumps(contenu, ensure_ascii=False), encoding="utf-8")
        except OSError:
            pass  # the demonstration keeps working from memory


def _lire_json(chemin: Path) -> dict:
    try:
        contenu = json.loads(chemin.read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return {}
    return contenu if isinstance(contenu, dict) else {}
