"""The "superviseur" mode: events towards the shell, its orders, and the simulation."""

from __future__ import annotations

import select
import threading
import time
from pathlib import Path

from .etat import Etat
from .flux import Entree, Sortie
from .scenario import Scenario
from .tableau import Tableau

TITRE_PASSAGE = "Passage de recherche"
ETAPES_PASSAGE = [
    "Ouverture du navigateur de la machine virtuelle",
    "Recherche des nouvelles annonces",
    "Lecture des annonces trouvées",
    "Tri des annonces avec l'assistant",
]


class Superviseur:
    def __init__(self, hote: str, port: int, racine: Path, donnees: Path,
                 scenario: Scenario, sortie: Sortie, entree: Entree):
        self.scenario = scenario
        self.sortie = sortie
        self.entree = entree
        self.delai = scenario.delai
        self.etat = Etat(racine, donnees, lambda evenement: sortie.emettre("etat", **evenement))
        self.tableau = Tableau(hote, port, self)
        # Guards the decisions "is a run or a VM change under way" against "quitter".
        self._verrou = threading.Lock()
        self._arret = False
        self._passage: threading.Thread | None = None
        self._vm: threading.Thread | None = None
        self._interrompre = threading.Event()
        self._tableau_annonce = False

    # --- whole life ------------------------------------------------------------------

    def executer(self) -> int:
        """Runs until the end; returns the exit code."""
        self.tableau.ouvrir()
        if self.scenario.lignes is not None and not self._jouer_lignes(self.scenario.lignes.read_bytes()):
            return 0
        if not self.scenario.muet:
            self.sortie.emettre("etat", **self.etat.evenement())
            self.annoncer_tableau()
        if self.scenario.ligne_longue is not None:
            self._ligne_longue(self.scenario.ligne_longue)
        if self.scenario.flot is not None:
            self._flot(*self.scenario.flot)
        if self.scenario.utf8_invalide:
            self._utf8_invalide()
        if self.scenario.code is not None:
            return self.scenario.code
        if self.scenario.entree_fermee:
            return self._attendre_lecteur_parti()
        return self._obeir()

    def _obeir(self) -> int:
        while True:
            ordre = self.entree.ordres.get()
            if ordre is None:
                return 0
            if ordre == "quitter":
                if not self.scenario.ignore_quitter:
                    self.quitter()
                    return 0
            elif ordre == "reessayer":
                self.annoncer_tableau()
            else:
                self.commander(ordre)

    # --- orders ----------------------------------------------------------------------

    def commander(self, ordre: str) -> None:
        """Orders that the pages may give too."""
        if ordre == "passage":
            self.lancer_passage()
        elif ordre == "vm_demarrer":
            self._changer_vm("Stopped", "Starting", "Running")
        elif ordre == "vm_arreter":
            self._changer_vm("Running", "Stopping", "Stopped")

    def annoncer_tableau(self) -> None:
        if self.scenario.sans_tableau:
            return
        premier, self._tableau_annonce = not self._tableau_annonce, True
        if premier and self.scenario.tableau_erreur is not None:
            self.sortie.emettre("tableau", pret=False, erreur=self.scenario.tableau_erreur)
            return
        erreur = self.tableau.verifier()
        if erreur is not None:
            self.sortie.emettre("tableau", pret=False, erreur=erreur)
        elif self.tableau.port != self.tableau.port_demande:
            # Port 0 asked for any free port: tell the shell which one.
            self.sortie.emettre("tableau", pret=True, entree=f"http://localhost:{self.tableau.port}/")
        else:
            self.sortie.emettre("tableau", pret=True)

    def lancer_passage(self) -> None:
        with self._verrou:
            if self._arret:
                return
            if self._passage is not None and self._passage.is_alive():
                self.sortie.emettre("message", texte="Un passage est déjà en cours.")
                return
            self._interrompre.clear()
            self._passage = threading.Thread(target=self._derouler_passage, name="passage", daemon=True)
            self._passage.start()

    def quitter(self) -> None:
        with self._verrou:
            self._arret = True
            interrompu = self._passage is not None and self._passage.is_alive()
            self._interrompre.set()
            self.sortie.emettre("arret", passage_interrompu=interrompu)
        if interrompu:
            self._passage.join(timeout=10 * self.delai + 5)
            self.sortie.emettre("occupe")
            self.etat.interrompre_passage()
        if self._vm is not None:
            self._vm.join(timeout=10 * self.delai + 5)
        if self.etat.vm == "Running":
            self.etat.changer_vm("Stopping")
            time.sleep(2 * self.delai)
            self.etat.changer_vm("Stopped")
        self.sortie.emettre("fin")

    # --- simulation ------------------------------------------------------------------

    def _derouler_passage(self) -> None:
        self.sortie.emettre("occupe", titre=TITRE_PASSAGE)
        self.etat.debuter_passage(TITRE_PASSAGE)
        for rang, etape in enumerate(ETAPES_PASSAGE, 1):
            if self._interrompre.wait(self.delai):
                return
            texte = f"{etape} ({rang}/{len(ETAPES_PASSAGE)})"
            self.etat.avancer_passage(texte)
            self.sortie.emettre("etape", texte=texte)
        if self._interrompre.wait(self.delai):
            return
        with self._verrou:
            if self._interrompre.is_set():
                return
            nouvelles = self.etat.terminer_passage()
            self.sortie.emettre("message", texte=f"Passage terminé : {nouvelles} nouvelle(s) annonce(s) à trancher.")
            self.sortie.emettre("occupe")
            self.sortie.emettre("recharger_accueil")
            self._passage = None  # finished: a "quitter" waiting for the lock interrupts nothing

    def _changer_vm(self, depart: str, pendant: str, arrivee: str) -> None:
        with self._verrou:
            if self._arret or self.etat.vm != depart:
                return
            self.etat.changer_vm(pendant)

            def finir() -> None:
                time.sleep(2 * self.delai)
                self.etat.changer_vm(arrivee)

            self._vm = threading.Thread(target=finir, name="vm", daemon=True)
            self._vm.start()

    # --- test scenarios ------------------------------------------------------------------

    def _jouer_lignes(self, contenu: bytes) -> bool:
        """Copies a scripted stream; False when standard input ended while waiting for an order."""
        morceaux = contenu.split(b"\n")
        for rang, morceau in enumerate(morceaux):
            ligne = morceau if rang == len(morceaux) - 1 else morceau + b"\n"
            directive = morceau.rstrip(b"\r").decode("utf-8", errors="replace")
            if directive.startswith("#attendre "):
                time.sleep(float(directive.split()[1]) / 1000)
            elif directive.startswith("#ordre "):
                if not self.entree.attendre(directive.split()[1]):
                    return False
            elif ligne:
                self.sortie.ecrire(ligne)
        return self.entree.oublier()

    def _flot(self, debit: float, secondes: float) -> None:
        debut = time.monotonic()
        total = int(debit * secondes)
        rang = 0
        while rang < total:
            # Every event due by now goes in one write: one write per line cannot keep high rates.
            dus = min(total, rang + 5000, max(rang + 1, int((time.monotonic() - debut) * debit)))
            lignes = []
            for rang in range(rang, dus):
                if rang % 10 == 9:
                    lignes.append(self.sortie.ligne("etat", **self.etat.evenement()))
                else:
                    lignes.append(self.sortie.ligne("message", texte=f"Message de flot n° {rang + 1}"))
            self.sortie.ecrire(b"".join(lignes))
            rang = dus
            attente = debut + rang / debit - time.monotonic()
            if attente > 0:
                time.sleep(attente)

    def _ligne_longue(self, octets: int) -> None:
        debut = b'{"evenement":"message","texte":"'
        self.sortie.ecrire(debut[:octets] + b"x" * (octets - len(debut)) + b"\n")
        self.sortie.emettre("message", texte="Après la ligne longue")

    @staticmethod
    def _attendre_lecteur_parti() -> int:
        # A pipe's writing end reports an error once its reading end has closed.
        sortie = select.poll()
        sortie.register(1, 0)
        while not sortie.poll():
            pass
        return 0

    def _utf8_invalide(self) -> None:
        self.sortie.emettre("message", texte="Ligne valide 1")
        self.sortie.emettre("message", texte="Ligne valide 2")
        self.sortie.ecrire(b'{"evenement":"message","texte":"invalide \xff\xfe"}\n')
        self.sortie.emettre("message", texte="Ligne après la ligne invalide")
