"""The tray of a running program, read and clicked over the session bus as a desktop would.

    plateau = Plateau.du_processus(pid)        # waits until its menu answers
    plateau.articles()["passage"].actif        # id -> Article(id, genre, libelle, actif, coche, visible)
    plateau.cliquer("passage")                 # com.canonical.dbusmenu Event "clicked"
    plateau.activer()                          # StatusNotifierItem Activate (primary click)

`elements()` gives the whole menu in order, separators included. Needs Debian's python3-gi and a
session bus (tests/session-graphique.sh).
"""

from __future__ import annotations

import time
from dataclasses import dataclass

from gi.repository import Gio, GLib

INTERFACE_ELEMENT = "org.kde.StatusNotifierItem"
INTERFACE_MENU = "com.canonical.dbusmenu"
CHEMIN_ELEMENT = "/StatusNotifierItem"
PROPRIETES = ["label", "enabled", "visible", "toggle-type", "toggle-state", "type", "x-ostrel-id"]


@dataclass(frozen=True)
class Article:
    id: str  # empty for separators
    genre: str  # "action", "case" or "separateur"
    libelle: str
    actif: bool
    coche: bool | None  # check items only
    visible: bool = True


def service_du_processus(pid: int) -> str:
    return f"org.kde.StatusNotifierItem-{pid}-1"


class Plateau:
    def __init__(self, service: str, bus: Gio.DBusConnection | None = None):
        self.service = service
        self.bus = bus or Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self._numeros: dict[str, int] = {}

    @classmethod
    def du_processus(cls, pid: int, delai: float = 10.0) -> "Plateau":
        """The tray of process `pid`, once its item and menu answer (at most `delai` seconds)."""
        plateau = cls(service_du_processus(pid))
        fin = time.monotonic() + delai
        while True:
            try:
                plateau.elements()
                return plateau
            except GLib.Error:
                if time.monotonic() > fin:
                    raise
                time.sleep(0.05)

    def _appel(self, chemin: str, interface: str, methode: str, parametres, reponse: str | None = None):
        return self.bus.call_sync(self.service, chemin, interface, methode, parametres,
                                  GLib.VariantType(reponse) if reponse else None,
                                  Gio.DBusCallFlags.NONE, 5000, None)

    def propriete(self, nom: str):
        valeur = self._appel(CHEMIN_ELEMENT, "org.freedesktop.DBus.Properties", "Get",
                             GLib.Variant("(ss)", (INTERFACE_ELEMENT, nom)), "(v)")
        return valeur.unpack()[0]

    def proprietes(self) -> dict:
        valeur = self._appel(CHEMIN_ELEMENT, "org.freedesktop.DBus.Properties", "GetAll",
                             GLib.Variant("(s)", (INTERFACE_ELEMENT,)), "(a{sv})")
        return valeur.unpack()[0]

    def chemin_menu(self) -> str:
        return self.propriete("Menu")

    def elements(self) -> list[Article]:
        """The whole menu, top to bottom. Absent properties take dbusmenu's defaults."""
        _, (_, _, enfants) = self._appel(
            self.chemin_menu(), INTERFACE_MENU, "GetLayout",
            GLib.Variant("(iias)", (0, -1, PROPRIETES)), "(u(ia{sv}av))").unpack()
        elements = []
        for numero, proprietes, _ in enfants:
            ident = proprietes.get("x-ostrel-id", "")
            if proprietes.get("type", "standard") == "separator":
                genre = "separateur"
            elif proprietes.get("toggle-type", "") == "checkmark":
                genre = "case"
            else:
                genre = "action"
            elements.append(Article(
                id=ident, genre=genre, libelle=proprietes.get("label", ""),
                actif=proprietes.get("enabled", True),
                coche=proprietes.get("toggle-state", 0) == 1 if genre == "case" else None,
                visible=proprietes.get("visible", True)))
            if ident:
                self._numeros[ident] = numero
        return elements

    def articles(self) -> dict[str, Article]:
        """The items with an id (every item but the separators), by id."""
        return {a.id: a for a in self.elements() if a.id}

    def cliquer(self, ident: str) -> None:
        """Clicks the item as a host does, enabled or not: the program must ignore a disabled one."""
        if ident not in self._numeros:
            self.elements()
        self._appel(self.chemin_menu(), INTERFACE_MENU, "Event",
                    GLib.Variant("(isvu)", (self._numeros[ident], "clicked", GLib.Variant("i", 0), 0)))

    def activer(self, x: int = 0, y: int = 0) -> None:
        """Primary click on the icon."""
        self._appel(CHEMIN_ELEMENT, INTERFACE_ELEMENT, "Activate", GLib.Variant("(ii)", (x, y)))

    def activer_secondaire(self, x: int = 0, y: int = 0) -> None:
        """Middle click on the icon."""
        self._appel(CHEMIN_ELEMENT, INTERFACE_ELEMENT, "SecondaryActivate", GLib.Variant("(ii)", (x, y)))

    def menu_contextuel(self, x: int = 0, y: int = 0) -> None:
        """Secondary click on the icon, for a host that does not draw the menu itself."""
        self._appel(CHEMIN_ELEMENT, INTERFACE_ELEMENT, "ContextMenu", GLib.Variant("(ii)", (x, y)))
