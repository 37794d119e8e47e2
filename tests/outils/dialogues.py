"""Reads and answers the GTK message boxes of a running program, from a test.

The boxes are read through AT-SPI, the desktop's accessibility interface: GTK publishes every
window's widgets on the accessibility bus, which D-Bus starts on demand on the session bus (under
tests/session-graphique.sh, the private one: it ends with the session). So the text read is the
text of the real widgets, with no help from the program. Two conditions:
- the program runs without NO_AT_BRIDGE=1 (tests/outils/harnais.py's `Profil.env` sets it, to
  keep the accessibility bus away from tests that do not need it: drop it from the environment of
  a program whose boxes are read);
- closing a box goes through X11 (the WM_DELETE_WINDOW message of a window manager's close
  button), which finds the box's window by its process and title: boxes closed this way need a
  title no other open box of that process has.

    [boite] = attendre_boites(pid)              # waits until that process shows exactly one box
    boite.titre, boite.message, boite.boutons   # "Mise à jour de Ostrel", "Ostrel est à jour.", ["OK"]
    boite.cliquer("OK")                         # as a user's click
    boite.fermer()                              # as the window's close button

A message box is a window whose accessible role is "alert" or "dialog"; its message is the text
of its labels, in order, the empty ones left out and the others joined by line feeds.
"""

from __future__ import annotations

import dataclasses
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

import x11  # noqa: E402

_ROLES_BOITE = (Atspi.Role.ALERT, Atspi.Role.DIALOG)
_PROFONDEUR_MAX = 12

Atspi.init()


@dataclasses.dataclass
class Boite:
    pid: int
    titre: str
    message: str
    boutons: list[str]
    _boutons: dict[str, Atspi.Accessible] = dataclasses.field(repr=False)

    def cliquer(self, libelle: str) -> None:
        """Activates the button labelled `libelle`, as a click does."""
        if libelle not in self._boutons:
            raise AssertionError(f"pas de bouton « {libelle} » dans « {self.titre} » : {self.boutons}")
        self._boutons[libelle].do_action(0)

    def fermer(self) -> None:
        """Asks the box's window to close, as a window manager's close button does."""
        fenetres = [f for f in _fenetres_x(self.pid) if _nom_x(f) == self.titre]
        if len(fenetres) != 1:
            raise AssertionError(f"{len(fenetres)} fenêtres intitulées « {self.titre} » pour le processus {self.pid}")
        with x11.Ecran() as ecran:
            ecran.demander_fermeture(fenetres[0])


def boites(pid: int) -> list[Boite]:
    """The message boxes the process `pid` shows now, in the order it opened them."""
    trouvees = []
    for application in _enfants(Atspi.get_desktop(0)):
        if application.get_process_id() != pid:
            continue
        Atspi.Accessible.clear_cache(application)
        for fenetre in _enfants(application):
            if fenetre.get_role() in _ROLES_BOITE and fenetre.get_state_set().contains(Atspi.StateType.SHOWING):
                trouvees.append(_lire(pid, fenetre))
    return trouvees


def _attendre_boites_telles(pid: int, voulues, delai: float, echec) -> list[Boite]:
    """Polls the process's boxes until `voulues(boxes)` holds; returns them, or fails with
    `echec(boxes)` after `delai` s."""
    fin = time.monotonic() + delai
    while not voulues(trouvees := boites(pid)):
        if time.monotonic() >= fin:
            raise AssertionError(echec(trouvees))
        time.sleep(0.1)
    return trouvees


def attendre_boites(pid: int, nombre: int = 1, delai: float = 20.0) -> list[Boite]:
    """Waits until the process shows exactly `nombre` boxes (0: none left); returns them."""
    return _attendre_boites_telles(
        pid, lambda trouvees: len(trouvees) == nombre, delai,
        lambda trouvees: f"{len(trouvees)} boîte(s) ouverte(s) au lieu de {nombre} après {delai} s : {trouvees}")


def attendre_fermeture(boite: Boite, delai: float = 20.0) -> None:
    """Waits until `boite` is gone; the next box may already be open in its place."""
    cle = (boite.titre, boite.message, boite.boutons)
    _attendre_boites_telles(
        boite.pid, lambda trouvees: all((b.titre, b.message, b.boutons) != cle for b in trouvees), delai,
        lambda _: f"la boîte « {boite.titre} » est encore ouverte après {delai} s")


def _enfants(accessible: Atspi.Accessible) -> list[Atspi.Accessible]:
    enfants = (accessible.get_child_at_index(i) for i in range(accessible.get_child_count()))
    return [e for e in enfants if e is not None]


def _lire(pid: int, fenetre: Atspi.Accessible) -> Boite:
    textes: list[str] = []
    boutons: dict[str, Atspi.Accessible] = {}

    def parcourir(accessible: Atspi.Accessible, profondeur: int) -> None:
        role = accessible.get_role()
        if role == Atspi.Role.LABEL and accessible.get_name():
            textes.append(accessible.get_name())
        elif role == Atspi.Role.PUSH_BUTTON:
            boutons[accessible.get_name()] = accessible
        if profondeur < _PROFONDEUR_MAX:
            for enfant in _enfants(accessible):
                parcourir(enfant, profondeur + 1)

    parcourir(fenetre, 0)
    return Boite(pid, fenetre.get_name(), "\n".join(textes), list(boutons), boutons)


def _fenetres_x(pid: int) -> list[int]:
    sortie = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "."],
                            capture_output=True, text=True, timeout=10).stdout
    return [int(f) for f in sortie.split()]


def _nom_x(fenetre: int) -> str:
    return subprocess.run(["xdotool", "getwindowname", str(fenetre)], capture_output=True, text=True,
                          timeout=10).stdout.rstrip("\n")
