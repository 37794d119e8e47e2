"""Headless Chromium, the engine WebView2 is made of, driven through chromedriver (W3C WebDriver
over loopback, with `harnais.Pilote`) for the page tests of the Windows program's scripts.

Nothing a page asks for leaves the machine: no name resolves but localhost and 127.0.0.1."""

from __future__ import annotations

import json
import os
import subprocess
import tempfile
from typing import Any

from harnais import Pilote, attendre, port_libre, terminer

# Debian's binary itself, without its launcher script's settings.
CHROMIUM = "/usr/lib/chromium/chromium"
DRAPEAUX = [
    "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync",
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1",
]


class Chromium:
    """One browser with a fresh profile. The scripts given to `installer` run at the creation of
    every document, in every frame, in their order, before the document's own scripts: as
    WebView2's AddScriptToExecuteOnDocumentCreated runs them."""

    def __init__(self) -> None:
        self._profil = tempfile.TemporaryDirectory(prefix="chromium-")
        port = port_libre()
        self._pilote = subprocess.Popen(["chromedriver", f"--port={port}"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.pilote = Pilote(port)
        self._scripts: list[str] = []
        arguments = [*DRAPEAUX, f"--user-data-dir={self._profil.name}"]
        if os.geteuid() == 0:  # Chromium's sandbox refuses root
            arguments.append("--no-sandbox")
        capacites = {"capabilities": {"alwaysMatch": {"goog:chromeOptions": {"binary": CHROMIUM, "args": arguments}}}}
        try:
            attendre(lambda: self.pilote.requete("GET", "/status", delai=5)["ready"], delai=30,
                     quoi="chromedriver prêt", ignorer=(OSError,))
            self.pilote.session = self.pilote.requete("POST", "/session", capacites, delai=60)["sessionId"]
        except BaseException:
            self.fermer()
            raise

    def _devtools(self, commande: str, **parametres: Any) -> Any:
        return self.pilote.requete("POST", self.pilote._s("/goog/cdp/execute"), {"cmd": commande, "params": parametres})

    def installer(self, scripts: list[str]) -> None:
        """Replaces the scripts of the next documents."""
        for identifiant in self._scripts:
            self._devtools("Page.removeScriptToEvaluateOnNewDocument", identifier=identifiant)
        self._scripts = [self._devtools("Page.addScriptToEvaluateOnNewDocument", source=s)["identifier"]
                         for s in scripts]

    def charger(self, adresse: str) -> None:
        self.pilote.aller(adresse)

    def evaluer(self, script: str) -> Any:
        """The value of a script whose completion value is a JSON text, in the main frame."""
        return json.loads(self.pilote.executer("return (0, eval)(arguments[0]);", script))

    def cliquer(self, selecteur: str) -> None:
        self.pilote.cliquer(selecteur)

    def attendre_adresse(self, depart: str) -> str:
        """The address the window goes to from `depart` (waits for it)."""
        return attendre(lambda: (a := self.pilote.adresse()) != depart and a, quoi=f"navigation depuis {depart}")

    def fermer(self) -> None:
        try:
            self.pilote.fermer_session()
        finally:
            terminer(self._pilote)
            self._profil.cleanup()
