"""Harness for end-to-end tests of the real `ostrel` binary.

Runs under tests/session-graphique.sh: one Xvfb display and one private session bus for the
whole pytest run. The application is single-instance on that bus, so tests run one after the
other and every `Ostrel` must be stopped (`arreter`) before the next one starts; the pytest
fixtures of tests/e2e/conftest.py do that.

Pieces:
- `Profil`: a temporary home with its own XDG data, configuration, cache and download folders,
  and a recording handler for every address the shell hands to the system (http, https, mailto,
  folders): `profil.ouvertures()` lists them.
- `ServeurPages`: a loopback HTTP server of test pages (the dashboard's stand-in).
- `Ostrel`: one running shell, driven through WebDriver (`--automation`), with its window seen
  through xdotool and X11.
- `attendre`: bounded polling; every wait in the tests goes through it.
"""

from __future__ import annotations

import base64
import dataclasses
import http.server
import json
import os
import select
import signal
import socket
import subprocess
import threading
import time
import urllib.error
import urllib.request
from pathlib import Path
from typing import Any, Callable

import x11

OUTILS = Path(__file__).resolve().parent
DEPOT = OUTILS.parents[1]
IDENTIFIANT = "app.zorvane.ostrel"
ADRESSE_ECRAN = "ostrel-app://ecran.invalid/index.html"
DORSAL_MUET = OUTILS / "dorsal_muet.sh"
TITRE_FENETRE = "Ostrel"


# --- waiting -------------------------------------------------------------------------------------

def attendre(predicat: Callable[[], Any], delai: float = 20.0, pas: float = 0.05, quoi: str = "",
             ignorer: tuple[type[BaseException], ...] = ()) -> Any:
    """Polls `predicat` until it returns a truthy value, which is returned; fails after `delai` s.

    Exceptions of the types in `ignorer` count as a falsy answer (a page in the middle of a
    navigation, a server not listening yet).
    """
    fin = time.monotonic() + delai
    dernier: Any = None
    while True:
        try:
            dernier = predicat()
            if dernier:
                return dernier
        except ignorer as erreur:  # noqa: PERF203 - polling
            dernier = erreur
        if time.monotonic() >= fin:
            raise AssertionError(f"toujours faux après {delai} s : {quoi or predicat} (dernière valeur : {dernier!r})")
        time.sleep(pas)


def port_libre() -> int:
    """A loopback TCP port free right now."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def port_disponible(port: int) -> bool:
    """Whether a server could listen on the port now. Like the servers of the tests (http.server's),
    it allows the connections of an earlier test that linger in TIME_WAIT."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False


# --- the bundle and the session ------------------------------------------------------------------

def dossier_bundle() -> Path:
    """The runnable bundle: OSTREL_BUNDLE (set by CTest), else <repo>/build/bundle."""
    return Path(os.environ.get("OSTREL_BUNDLE") or DEPOT / "build" / "bundle")


def programme() -> Path:
    return dossier_bundle() / "ostrel"


def verifier_session() -> str | None:
    """Why the tests cannot run here, or None."""
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        return "pas d'affichage ni de bus de session privé : lancer sous tests/session-graphique.sh"
    if not os.access(programme(), os.X_OK):
        return f"programme introuvable : {programme()} (construire le projet, ou définir OSTREL_BUNDLE)"
    return None


def nom_possede(nom: str) -> bool:
    """Whether a well-known name has an owner on the session bus."""
    sortie = subprocess.run(
        ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
         "--method", "org.freedesktop.DBus.NameHasOwner", nom],
        capture_output=True, text=True, timeout=10, check=True).stdout
    return "true" in sortie


def _nom_fenetre(fenetre: int) -> str:
    return subprocess.run(["xdotool", "getwindowname", str(fenetre)], capture_output=True, text=True,
                          timeout=10).stdout.rstrip("\n")


def groupe_vivant(pgid: int) -> bool:
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def tuer_groupe(pgid: int) -> None:
    try:
        os.killpg(pgid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


# --- the user's profile --------------------------------------------------------------------------

_ENREGISTREUR = """#!/bin/sh
# Recording stand-in for the system's default browser, mail program, file manager and package
# installer.
printf '%s\\n' "$1" >> {journal}
"""

_TYPES_ENREGISTRES = ("x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto",
                      "inode/directory", "application/vnd.debian.binary-package")


class Profil:
    """A temporary user: home, XDG folders, a download folder, a recording URL handler."""

    def __init__(self, racine: Path):
        self.racine = racine
        self.home = racine / "maison"
        self.donnees = self.home / ".local" / "share"
        self.configuration = self.home / ".config"
        self.cache = self.home / ".cache"
        self.telechargements = self.home / "Téléchargements"
        self.journal_ouvertures = racine / "ouvertures.txt"
        for dossier in (self.donnees / "applications", self.configuration, self.cache, self.telechargements):
            dossier.mkdir(parents=True, exist_ok=True)
        (self.configuration / "user-dirs.dirs").write_text(
            'XDG_DOWNLOAD_DIR="$HOME/Téléchargements"\n', encoding="utf-8")

        script = racine / "enregistrer-ouverture.sh"
        script.write_text(_ENREGISTREUR.format(journal=_citer_sh(str(self.journal_ouvertures))), encoding="utf-8")
        script.chmod(0o755)
        (self.donnees / "applications" / "enregistreur-tests.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Enregistreur\n"
            f'Exec="{script}" %u\nMimeType={";".join(_TYPES_ENREGISTRES)};\nNoDisplay=true\n', encoding="utf-8")
        (self.configuration / "mimeapps.list").write_text(
            "[Default Applications]\n" + "".join(f"{t}=enregistreur-tests.desktop\n" for t in _TYPES_ENREGISTRES),
            encoding="utf-8")

    @property
    def env(self) -> dict[str, str]:
        return {
            "HOME": str(self.home),
            "XDG_DATA_HOME": str(self.donnees),
            "XDG_CONFIG_HOME": str(self.configuration),
            "XDG_CACHE_HOME": str(self.cache),
            # No accessibility bus: it would start daemons that outlive the test.
            "NO_AT_BRIDGE": "1",
        }

    def ouvertures(self) -> list[str]:
        """Addresses handed to the system, in order."""
        try:
            return self.journal_ouvertures.read_text(encoding="utf-8").splitlines()
        except FileNotFoundError:
            return []


def _citer_sh(texte: str) -> str:
    return "'" + texte.replace("'", "'\\''") + "'"


# --- test pages ----------------------------------------------------------------------------------

class ServeurPages:
    """Loopback HTTP server of fixed responses, the dashboard's stand-in."""

    @dataclasses.dataclass
    class Reponse:
        statut: int
        entetes: dict[str, str]
        corps: bytes
        # Bytes sent before the connection closes, the length announced whole, in an HTTP/1.0 answer:
        # the client can only tell the cut from the announced length.
        coupe_apres: int | None = None
        attente: float = 0.0  # seconds between the headers and the body
        ensemble: threading.Barrier | None = None  # the headers wait for that many requests of the path

    def __init__(self, port: int | None = None):
        self.reponses: dict[str, ServeurPages.Reponse] = {}
        self.requetes: list[str] = []
        serveur = self

        class Gestionnaire(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):  # noqa: N802 - http.server's name
                serveur.requetes.append(self.path)
                reponse = serveur.reponses.get(self.path.split("?", 1)[0]) or ServeurPages.Reponse(
                    404, {"Content-Type": "text/plain"}, b"introuvable")
                if reponse.ensemble is not None:
                    try:
                        reponse.ensemble.wait(10)
                    except threading.BrokenBarrierError:
                        pass
                if reponse.coupe_apres is not None:
                    self.protocol_version = "HTTP/1.0"
                self.send_response(reponse.statut)
                entetes = {**reponse.entetes, "Content-Length": str(len(reponse.corps)), "Cache-Control": "no-store"}
                for nom, valeur in entetes.items():
                    self.send_header(nom, valeur)
                self.end_headers()
                self.wfile.flush()
                time.sleep(reponse.attente)
                self.wfile.write(reponse.corps[:reponse.coupe_apres])
                if reponse.coupe_apres is not None:
                    self.close_connection = True

            def log_message(self, *_):
                pass

        self._serveurs = [http.server.ThreadingHTTPServer(("127.0.0.1", port or 0), Gestionnaire)]
        self.port = self._serveurs[0].server_address[1]
        try:  # localhost may also resolve to ::1
            classe_v6 = type("ServeurV6", (http.server.ThreadingHTTPServer,), {"address_family": socket.AF_INET6})
            self._serveurs.append(classe_v6(("::1", self.port), Gestionnaire))
        except OSError:
            pass
        for s in self._serveurs:
            s.daemon_threads = True
            threading.Thread(target=s.serve_forever, daemon=True).start()

    def adresse(self, chemin: str = "/") -> str:
        return f"http://localhost:{self.port}{chemin}"

    def page(self, chemin: str, html: str) -> str:
        """Serves an HTML page at `chemin`; returns its dashboard address."""
        self.reponses[chemin] = self.Reponse(200, {"Content-Type": "text/html; charset=utf-8"}, html.encode())
        return self.adresse(chemin)

    def fichier(self, chemin: str, contenu: bytes, type_: str, entetes: dict[str, str] | None = None,
                ensemble: int | None = None, **panne) -> str:
        """Serves a file; `ensemble` = n answers n requests of it at the same moment; `panne` takes
        the `Reponse` fields `coupe_apres` and `attente`."""
        self.reponses[chemin] = self.Reponse(200, {"Content-Type": type_, **(entetes or {})}, contenu, **panne,
                                             ensemble=threading.Barrier(ensemble) if ensemble else None)
        return self.adresse(chemin)

    def fermer(self) -> None:
        for s in self._serveurs:
            s.shutdown()
            s.server_close()


# --- WebDriver -----------------------------------------------------------------------------------

class ErreurWebDriver(Exception):
    def __init__(self, erreur: str, message: str):
        super().__init__(f"{erreur}: {message}")
        self.erreur = erreur
        self.message = message


class Pilote:
    """A minimal W3C WebDriver client (urllib + json) for one session."""

    def __init__(self, port: int):
        self.base = f"http://127.0.0.1:{port}"
        self.session: str | None = None

    def requete(self, methode: str, chemin: str, corps: Any = None, delai: float = 60) -> Any:
        donnees = None if corps is None else json.dumps(corps).encode()
        requete = urllib.request.Request(self.base + chemin, data=donnees, method=methode,
                                         headers={"Content-Type": "application/json; charset=utf-8"})
        try:
            with urllib.request.urlopen(requete, timeout=delai) as reponse:
                return json.loads(reponse.read() or b"{}").get("value")
        except urllib.error.HTTPError as erreur:
            valeur = json.loads(erreur.read() or b"{}").get("value") or {}
            raise ErreurWebDriver(valeur.get("error", str(erreur.code)), valeur.get("message", "")) from None

    def _s(self, chemin: str) -> str:
        return f"/session/{self.session}{chemin}"

    def ouvrir_session(self) -> None:
        self.session = self.requete("POST", "/session", {"capabilities": {}}, delai=30)["sessionId"]

    def fermer_session(self) -> None:
        if self.session:
            self.requete("DELETE", self._s(""), delai=10)
            self.session = None

    def limiter_chargement(self, millisecondes: int) -> None:
        """How long `aller` waits for a page load before failing with "timeout"."""
        self.requete("POST", self._s("/timeouts"), {"pageLoad": millisecondes})

    def executer(self, script: str, *arguments: Any) -> Any:
        return self.requete("POST", self._s("/execute/sync"), {"script": script, "args": list(arguments)})

    def executer_async(self, script: str, *arguments: Any) -> Any:
        """Runs `script` whose last argument is the callback that ends it with its result."""
        return self.requete("POST", self._s("/execute/async"), {"script": script, "args": list(arguments)})

    def adresse(self) -> str:
        return self.requete("GET", self._s("/url"))

    def aller(self, adresse: str) -> None:
        """Navigates and waits for the load (WebDriver's own page-load wait)."""
        self.requete("POST", self._s("/url"), {"url": adresse})

    def element(self, selecteur: str) -> str:
        valeur = self.requete("POST", self._s("/element"), {"using": "css selector", "value": selecteur})
        return next(iter(valeur.values()))

    def cliquer(self, selecteur: str) -> None:
        self.requete("POST", self._s(f"/element/{self.element(selecteur)}/click"), {})

    def capture(self) -> bytes:
        return base64.b64decode(self.requete("GET", self._s("/screenshot")))


# --- the shell -----------------------------------------------------------------------------------

class Ostrel:
    """One `ostrel` process started for a test, in its own process group.

    With `automatisation` (the default) it is started with "--automation" and driven through
    WebKitWebDriver; the constructor returns once the window's first page has loaded.
    `env` adds to the profile's environment; a None value removes that variable.
    `dorsal` is the interpreter given as OSTREL_PYTHON (default: a silent back end that keeps the
    shell page on its opening screen); None keeps the bundle's own.
    """

    def __init__(self, profil: Profil, port: int, arguments: tuple[str, ...] = (), automatisation: bool = True,
                 env: dict[str, str] | None = None, dorsal: Path | None = DORSAL_MUET):
        self.profil = profil
        self.port = port
        self.pilote: Pilote | None = None
        self._pilote_processus: subprocess.Popen | None = None
        self.env = {**os.environ, **profil.env, "OSTREL_PORT": str(port)}
        if dorsal is not None:
            self.env["OSTREL_PYTHON"] = str(dorsal)
        self.env.update(env or {})
        self.env = {nom: valeur for nom, valeur in self.env.items() if valeur is not None}
        self.env.pop("WEBKIT_INSPECTOR_SERVER", None)

        attendre(lambda: not nom_possede(IDENTIFIANT), delai=30,
                 quoi=f"aucune autre instance de {IDENTIFIANT} sur le bus")
        env_processus = dict(self.env)
        port_inspecteur = port_libre() if automatisation else None
        if automatisation:
            env_processus["WEBKIT_INSPECTOR_SERVER"] = f"127.0.0.1:{port_inspecteur}"
        self._stdout = open(profil.racine / "ostrel.out", "wb")
        self._stderr = open(profil.racine / "ostrel.err", "wb")
        self.processus = subprocess.Popen(
            [str(programme()), *(["--automation"] if automatisation else []), *arguments],
            env=env_processus, stdin=subprocess.DEVNULL, stdout=self._stdout, stderr=self._stderr,
            start_new_session=True)
        self.pid = self.processus.pid
        if automatisation:
            try:
                self._connecter(port_inspecteur)
            except BaseException:
                self.arreter()
                raise

    def _connecter(self, port_inspecteur: int) -> None:
        port_pilote = port_libre()
        self._pilote_journal = open(self.profil.racine / "webdriver.log", "wb")
        self._pilote_processus = subprocess.Popen(
            ["WebKitWebDriver", f"--port={port_pilote}", f"--target=127.0.0.1:{port_inspecteur}"],
            stdin=subprocess.DEVNULL, stdout=self._pilote_journal, stderr=subprocess.STDOUT, start_new_session=True)
        pilote = Pilote(port_pilote)

        def session_ouverte() -> bool:
            self.verifier_vivant()
            pilote.ouvrir_session()
            return True

        attendre(session_ouverte, delai=30, pas=0.1, quoi="session WebDriver ouverte",
                 ignorer=(OSError, ErreurWebDriver))
        self.pilote = pilote
        attendre(lambda: self.js("return document.readyState") == "complete", quoi="première page chargée",
                 ignorer=(ErreurWebDriver,))

    def verifier_vivant(self) -> None:
        if self.processus.poll() is not None:
            raise AssertionError(f"ostrel s'est terminé (statut {self.processus.returncode}) : {self.erreurs()}")

    # page
    def js(self, script: str, *arguments: Any) -> Any:
        return self.pilote.executer(script, *arguments)

    def js_async(self, script: str, *arguments: Any) -> Any:
        return self.pilote.executer_async(script, *arguments)

    def adresse(self) -> str:
        return self.pilote.adresse()

    def aller(self, adresse: str) -> None:
        self.pilote.aller(adresse)

    def cliquer(self, selecteur: str) -> None:
        self.pilote.cliquer(selecteur)

    def appeler_commande(self, commande: str, arguments: Any = None) -> dict:
        """Calls a shell command from the current page through the invoke bridge.
        Returns {"resolu": value} or {"rejete": text}."""
        return self.js_async("""const [commande, args, fin] = arguments;
            window.__OSTREL_IPC__.invoke(commande, args ?? undefined)
              .then((v) => fin({resolu: v ?? null}), (e) => fin({rejete: String(e)}));""", commande, arguments)

    def attendre_adresse(self, adresse: str, delai: float = 20.0) -> None:
        attendre(lambda: self.adresse() == adresse and self.js("return document.readyState") == "complete",
                 delai=delai, quoi=f"fenêtre sur {adresse}", ignorer=(ErreurWebDriver,))

    # window
    def fenetres(self, visibles: bool = True) -> list[int]:
        """X windows of this process titled "Ostrel" (only the viewable ones by default)."""
        commande = ["xdotool", "search", *(["--onlyvisible"] if visibles else []), "--pid", str(self.pid),
                    "--name", f"^{TITRE_FENETRE}$"]
        sortie = subprocess.run(commande, capture_output=True, text=True, timeout=10).stdout
        # xdotool matches names without regard to case: keep the exact title only.
        return [int(f) for f in sortie.split() if _nom_fenetre(int(f)) == TITRE_FENETRE]

    def est_visible(self) -> bool:
        return bool(self.fenetres())

    def attendre_visible(self, visible: bool = True, delai: float = 20.0) -> None:
        attendre(lambda: self.est_visible() == visible, delai=delai,
                 quoi="fenêtre visible" if visible else "fenêtre cachée")

    def geometrie(self) -> tuple[int, int, int, int]:
        """x, y, width, height of the visible window."""
        sortie = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(self.fenetres()[0])],
                                capture_output=True, text=True, timeout=10, check=True).stdout
        valeurs = dict(ligne.split("=", 1) for ligne in sortie.split())
        return int(valeurs["X"]), int(valeurs["Y"]), int(valeurs["WIDTH"]), int(valeurs["HEIGHT"])

    def centre_dessine(self) -> bool:
        """The visible window's centre shows dark text on a light page (not a blank or uniform surface)."""
        x, y, largeur, hauteur = self.geometrie()
        with x11.Ecran() as ecran:
            pixels = ecran.pixels(x + largeur // 2 - 200, y + hauteur // 2 - 80, 400, 160, pas=2)
        clairs = sum(1 for p in pixels if min(p) > 200)
        sombres = sum(1 for p in pixels if max(p) < 80)
        return clairs > len(pixels) // 2 and sombres > 50

    def capture_ecran(self, chemin: Path) -> Path:
        """Saves a PNG of the whole X screen (what a user would see), for a person to look at."""
        subprocess.run(["import", "-window", "root", str(chemin)], check=True, timeout=30)
        return chemin

    def fermer_fenetre(self) -> None:
        """The window's close button: WM_DELETE_WINDOW, as a window manager sends it."""
        with x11.Ecran() as ecran:
            for fenetre in self.fenetres(visibles=False):
                ecran.demander_fermeture(fenetre)

    # other processes
    def lancer_encore(self, *arguments: str, delai: float = 30.0) -> subprocess.CompletedProcess:
        """A second launch of the program, as from a desktop launcher; returns once it has exited."""
        return subprocess.run([str(programme()), *arguments], env=self.env, capture_output=True, text=True,
                              timeout=delai)

    def ouvrir_lien(self, adresse: str, delai: float = 30.0) -> None:
        """Opens an address through the desktop (`gio open`), and waits until every process that
        this started has exited (the second instance hands over and ends)."""
        processus = subprocess.Popen(["gio", "open", adresse], env=self.env, start_new_session=True,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        sortie, _ = processus.communicate(timeout=delai)
        assert processus.returncode == 0, sortie.decode(errors="replace")
        attendre(lambda: not groupe_vivant(processus.pid), delai=delai, quoi=f"fin des processus de gio open {adresse}")

    # end
    def erreurs(self) -> str:
        """What the shell wrote on its error stream so far."""
        return (self.profil.racine / "ostrel.err").read_text(encoding="utf-8", errors="replace")

    def attendre_fin(self, delai: float = 30.0) -> int:
        """Waits for the process to end; returns its exit status (negative: killed by that signal)."""
        return self.processus.wait(timeout=delai)

    def arreter(self, delai: float = 30.0) -> int | None:
        """Asks the shell to stop (SIGTERM), kills what remains, and waits until the bus name is free.
        Returns the exit status, or None if it had to be killed."""
        statut: int | None = None
        if self.pilote is not None:
            try:
                self.pilote.fermer_session()
            except (OSError, ErreurWebDriver):
                pass
        if self.processus.poll() is None:
            self.processus.send_signal(signal.SIGTERM)
        try:
            statut = self.processus.wait(timeout=delai)
        except subprocess.TimeoutExpired:
            self.processus.kill()
            self.processus.wait(timeout=10)
        tuer_groupe(self.pid)
        if self._pilote_processus is not None:
            tuer_groupe(self._pilote_processus.pid)
            self._pilote_processus.wait(timeout=10)
            self._pilote_journal.close()
        self._stdout.close()
        self._stderr.close()
        attendre(lambda: not nom_possede(IDENTIFIANT), delai=30, quoi=f"{IDENTIFIANT} libéré sur le bus")
        return statut


def terminer(processus: subprocess.Popen) -> None:
    """Ends a helper process: SIGTERM, then SIGKILL if it is still there after 10 s."""
    processus.terminate()
    try:
        processus.wait(timeout=10)
    except subprocess.TimeoutExpired:
        processus.kill()
        processus.wait(timeout=10)


class GestionnaireFichiers:
    """A file manager on the session bus that records its ShowItems calls."""

    def __init__(self, racine: Path):
        self.journal = racine / "gestionnaire-fichiers.jsonl"
        self.processus = subprocess.Popen(
            ["/usr/bin/python3", str(OUTILS / "faux_gestionnaire_fichiers.py"), str(self.journal)],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, start_new_session=True)
        pret, _, _ = select.select([self.processus.stdout], [], [], 20)
        premiere = self.processus.stdout.readline().strip() if pret else "(pas de réponse en 20 s)"
        if premiere != "pret":
            self.arreter()
            raise AssertionError(f"le faux gestionnaire de fichiers ne démarre pas : {premiere}")

    def appels(self) -> list[dict]:
        try:
            return [json.loads(ligne) for ligne in self.journal.read_text(encoding="utf-8").splitlines()]
        except FileNotFoundError:
            return []

    def arreter(self) -> None:
        terminer(self.processus)
