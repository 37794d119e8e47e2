"""The whole Windows program under Wine: ostrel_essai.exe, the real composition root whose windows
are plain Win32 windows (no WebView2 under Wine) and which carries a probe for its tray and message
boxes (tests/windows/programme/), with the test back end dorsal_essai.exe as its interpreter,
started through the real process facility over real pipes.

The Linux side gives the program pipes on its standard streams (a Linux parent can, under Wine):
it reads the window's requests and the probe's answers on its output and sends the probe its
commands on its input. The flows and the expected texts are those of the Linux end-to-end tests
(tests/e2e/)."""

import base64
import json
import os
import queue
import re
import shlex
import subprocess
import sys
import threading
from pathlib import Path, PureWindowsPath
from urllib.parse import parse_qs, urlparse

import pytest

DEPOT = Path(__file__).resolve().parents[2]
sys.path[:0] = [str(DEPOT / "tests" / "outils"), str(DEPOT / "tests" / "e2e")]

from harnais import attendre, port_libre  # noqa: E402
from serveur_https import ServeurHttps  # noqa: E402
from test_superviseur import NOTE_INTERROMPU, PHASES  # noqa: E402

PROGRAMME = shlex.split(os.environ["OSTREL_PROGRAMME_ESSAI"])
WINE = PROGRAMME[:-1]  # the program's runner (cmake/windows/wine.sh), for Wine's own programs
DORSAL = Path(os.environ["OSTREL_DORSAL_ESSAI"])
INSTALLATEUR = Path(os.environ["OSTREL_INSTALLATEUR_ESSAI"])
MAGASIN = shlex.split(os.environ["OSTREL_MAGASIN_RACINES"])
ADRESSE_ECRAN = "https://ostrel.invalid/index.html"
PREFIXE_SCRIPT = "window.montrer && window.montrer("
# The tray menu's entries in the order the shell describes them; an entry's command is its place
# plus one (windows/menu_plateau_windows.h). Status lines without a label are left out
# of a Windows menu.
IDS_MENU = ["i-passage", "i-trancher", "i-ia", "i-vm", "i-en-cours", "i-message", None, "ouvrir", "navigateur",
            "passage", "connexion", None, "vm", None, "ouverture", "majs-auto", "majs", None, "quitter"]
LIGNES_ETAT = IDS_MENU[:6]
TITRE_MAJ = "Mise à jour de Ostrel"
OFFRE = "Ostrel 0.7.0 est disponible (tu as la 0.6.0).\n\nCorrections et nouveautés."
DELAI = 30.0


def windows(chemin: Path) -> str:
    """A Linux path as a Windows program sees it (Wine's drive Z:)."""
    return "Z:" + str(chemin).replace("/", "\\")


def meme_chemin(a: str, b: str) -> bool:
    return PureWindowsPath(a) == PureWindowsPath(b)  # Windows paths compare without regard to case


CLE_SCHEMA = r"HKEY_CURRENT_USER\Software\Classes\ostrel"


@pytest.fixture(scope="module", autouse=True)
def schema_rendu(tmp_path_factory):
    """Each start registers the URL scheme for the user, in the run's prefix: the key is put back
    as it was for the tests that come next."""
    sauvegarde = tmp_path_factory.mktemp("registre") / "schema.reg"

    def reg(*arguments: str) -> subprocess.CompletedProcess:
        return subprocess.run([*WINE, "reg", *arguments], capture_output=True, timeout=120)

    existait = reg("export", CLE_SCHEMA, windows(sauvegarde), "/y").returncode == 0
    yield
    reg("delete", CLE_SCHEMA, "/f")
    if existait:
        assert reg("import", windows(sauvegarde)).returncode == 0


class Programme:
    """One run of ostrel_essai.exe with its own data folder, port and back-end scenario (the
    lines dorsal_essai.exe plays, "#ordre NOM" waiting for that order)."""

    def __init__(self, dossier: Path, scenario: list[str], arguments: tuple[str, ...] = (),
                 env: dict[str, str] | None = None):
        self.port = port_libre()
        self.racine, self.donnees = dossier / "racine", dossier / "donnees"
        self.racine.mkdir()
        self.journal = dossier / "dorsal.jsonl"
        fichier_scenario = dossier / "scenario.txt"
        fichier_scenario.write_bytes("".join(ligne + "\n" for ligne in scenario).encode())
        env = {**{k: v for k, v in os.environ.items() if k != "CURL_CA_BUNDLE"},
               "OSTREL_PYTHON": windows(DORSAL), "OSTREL_RACINE": windows(self.racine),
               "OSTREL_DONNEES": windows(self.donnees), "OSTREL_PORT": str(self.port),
               "DORSAL_ESSAI_SCENARIO": windows(fichier_scenario), "DORSAL_ESSAI_JOURNAL": windows(self.journal),
               **(env or {})}
        self._erreurs = open(dossier / "ostrel.err", "wb")
        self.processus = subprocess.Popen([*PROGRAMME, *arguments], env=env, stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE, stderr=self._erreurs)
        self.requetes: list[dict] = []  # the window's, in order
        self._reponses: queue.Queue = queue.Queue()
        threading.Thread(target=self._lire, daemon=True).start()

    def _lire(self) -> None:
        for ligne in self.processus.stdout:
            objet = json.loads(ligne)
            (self._reponses.put if "sonde" in objet else self.requetes.append)(objet)

    def envoyer(self, commande: str, **membres) -> None:
        """A probe command whose answer is not awaited (the program may end before it answers)."""
        self.processus.stdin.write((json.dumps({"commande": commande, **membres}) + "\n").encode())
        self.processus.stdin.flush()

    def sonde(self, commande: str, **membres) -> dict:
        self.envoyer(commande, **membres)
        reponse = self._reponses.get(timeout=DELAI)
        assert reponse["sonde"] == commande and "erreur" not in reponse, reponse
        return reponse

    # the tray
    def menu(self) -> dict[str, tuple[str, bool]]:
        """Each entry's (label, enabled) by id, an absent status line as ("", False)."""
        articles = {ligne: ("", False) for ligne in LIGNES_ETAT}
        for article in self.sonde("menu")["articles"]:
            if not article["separateur"]:
                articles[IDS_MENU[article["commande"] - 1]] = (article["libelle"], not article["grise"])
        return articles

    def cliquer(self, libelle: str) -> None:
        assert self.sonde("cliquer", libelle=libelle)["trouve"], libelle

    # message boxes
    def boites(self) -> list[dict]:
        return self.sonde("boites")["boites"]

    def repondre(self, titre: str, bouton: str) -> None:
        assert self.sonde("repondre", titre=titre, bouton=bouton)["clique"], (titre, bouton)

    # the window
    def adresses(self) -> list[str]:
        return [r["adresse"] for r in self.requetes if r["requete"] == "charger"]

    def ecrans(self) -> list[dict]:
        """The shell page's screens, drawn in place or loaded with the page, in order."""
        vus = []
        for r in list(self.requetes):
            if r["requete"] == "script" and r["script"].startswith(PREFIXE_SCRIPT):
                vus.append(json.loads(r["script"].removeprefix(PREFIXE_SCRIPT).removesuffix(")")))
            elif r["requete"] == "charger" and r["adresse"].startswith(ADRESSE_ECRAN + "?"):
                vus.append(json.loads(parse_qs(urlparse(r["adresse"]).query)["m"][0]))
        return vus

    def appel_page(self, nom: str) -> dict:
        reponse = self.sonde("appel", fenetre="principale", nom=nom)
        return {"succes": reponse["succes"], "contenu": reponse["contenu"]}

    # the back end
    def lancement(self) -> dict:
        return json.loads(self.journal.read_text(encoding="utf-8").splitlines()[0])["lancement"]

    def ordres(self) -> list[str]:
        try:
            lignes = self.journal.read_text(encoding="utf-8").splitlines()
        except FileNotFoundError:
            return []
        return [json.loads(ligne)["ordre"] for ligne in lignes[1:]]

    # end
    def attendre_fin(self, delai: float = 60.0) -> int:
        return self.processus.wait(timeout=delai)

    def arreter(self) -> None:
        """Ends what is left of the run; the back end ends with its input."""
        if self.processus.poll() is None:
            self.processus.kill()
            self.processus.wait(timeout=DELAI)
        self.processus.stdin.close()
        self._erreurs.close()


@pytest.fixture
def lancer(tmp_path):
    lances = []

    def lancer_(scenario: list[str], *arguments: str, **options) -> Programme:
        programme = Programme(tmp_path, scenario, arguments, **options)
        lances.append(programme)
        return programme

    yield lancer_
    for programme in lances:
        programme.arreter()


def tableau(programme: Programme) -> str:
    return f"http://localhost:{programme.port}/"


def attendre_tableau(programme: Programme) -> None:
    attendre(lambda: tableau(programme) in programme.adresses(), delai=DELAI, quoi="tableau de bord chargé")


# --- start -----------------------------------------------------------------------------------------

def test_la_page_integree_puis_le_tableau_de_bord_du_dorsal_lance_comme_convenu(lancer):
    programme = lancer(['{"evenement":"tableau","pret":true}'], env={"OPENAI_API_KEY": "secret"})
    attendre_tableau(programme)
    assert programme.requetes[0] == {"fenetre": "principale", "requete": "creee", "titre": "Ostrel", "visible": True}
    assert programme.adresses() == [ADRESSE_ECRAN, tableau(programme)]
    assert {"ecran": "attente", "texte": "Démarrage du tableau de bord…", "note": None} in programme.ecrans()
    assert not [r for r in programme.requetes if r["requete"] == "refusee"]

    lancement = programme.lancement()
    port = str(programme.port)
    assert lancement["arguments"] == ["-m", "vandrel", "superviseur", "--hote", "127.0.0.1", "--port", port]
    assert meme_chemin(lancement["dossier"], windows(programme.donnees))
    env = {nom.upper(): valeur for nom, valeur in lancement["env"].items()}
    assert meme_chemin(env["VANDREL_HOME"], windows(programme.racine))
    assert meme_chemin(env["VANDREL_DATA"], windows(programme.donnees))
    assert [env.get(nom) for nom in ("VANDREL_PORT", "PYTHONNOUSERSITE", "PYTHONDONTWRITEBYTECODE",
                                     "PYTHONUNBUFFERED", "PYTHONUTF8")] == [port, "1", "1", "1", "1"]
    assert "OPENAI_API_KEY" not in env and "DORSAL_ESSAI_JOURNAL" in env


# --- the engine loses its page ---------------------------------------------------------------------

PERTE = ("la page de la fenêtre « principale » est perdue (processus de rendu de la page : essai) : "
         "elle est affichée à nouveau")


def test_une_page_perdue_par_le_moteur_revient_sans_toucher_au_dorsal(lancer, tmp_path):
    # The back end reports its dashboard ready once the test, having seen the page lost on the shell
    # page come back, sends "reessayer".
    programme = lancer(["#ordre reessayer", '{"evenement":"tableau","pret":true}'])
    attendre(lambda: programme.ecrans(), delai=DELAI, quoi="écran d'ouverture")
    [ouverture] = programme.ecrans()
    assert programme.sonde("panne", fenetre="principale")["ok"]
    # The shell page again, with the last screen drawn in its address.
    attendre(lambda: programme.ecrans() == [ouverture, ouverture], delai=DELAI, quoi="écran d'ouverture à nouveau")
    assert programme.adresses()[-1].startswith(ADRESSE_ECRAN + "?m=")

    assert programme.appel_page("reessayer") == {"succes": True, "contenu": "null"}
    attendre_tableau(programme)
    assert programme.sonde("panne", fenetre="principale")["ok"]
    attendre(lambda: programme.adresses()[-2:] == [tableau(programme)] * 2, delai=DELAI, quoi="tableau à nouveau")
    assert programme.ordres() == ['{"ordre":"reessayer"}']
    assert (tmp_path / "ostrel.err").read_text(encoding="utf-8").splitlines().count(PERTE) == 2


# --- tray lines ----------------------------------------------------------------------------------

def test_les_lignes_du_plateau_suivent_les_evenements(lancer):
    lignes = []
    for rang, (evenements, _) in enumerate(PHASES):
        lignes += (["#ordre reessayer"] if rang else []) + evenements
    programme = lancer(lignes)

    for rang, (_, attendu) in enumerate(PHASES):
        if rang:
            assert programme.appel_page("reessayer") == {"succes": True, "contenu": "null"}

        def lu():
            articles = programme.menu()
            return {ident: articles[ident] for ident in attendu}

        attendre(lambda: lu() == attendu, delai=DELAI, quoi=f"phase {rang} : {attendu}")
    assert programme.ordres() == ['{"ordre":"reessayer"}'] * (len(PHASES) - 1)


# --- the stop ------------------------------------------------------------------------------------

def test_quitter_depuis_le_plateau_montre_la_fermeture_puis_sort_avec_0(lancer):
    # The back end holds its "fin" until the test, once it has seen the closing screen, sends "reessayer".
    programme = lancer(['{"evenement":"tableau","pret":true}', "#ordre quitter",
                        '{"evenement":"arret","passage_interrompu":true}', "#ordre reessayer",
                        '{"evenement":"fin"}'], "--cache")
    attendre_tableau(programme)
    assert programme.requetes[0]["visible"] is False
    # The close button hides the window while the program runs.
    assert programme.sonde("fermer", fenetre="principale")["ok"]
    attendre(lambda: {"fenetre": "principale", "requete": "fermeture", "fermee": False} in programme.requetes,
             delai=DELAI, quoi="fermeture refusée")

    programme.cliquer("Quitter Ostrel")
    fermeture = {"ecran": "arret", "texte": "Arrêt de la machine virtuelle…", "note": NOTE_INTERROMPU}
    attendre(lambda: fermeture in programme.ecrans(), delai=DELAI, quoi="écran de fermeture")
    # The shell hides the window from within its close request; the closing screen brings it forward.
    demandes = [r["requete"] for r in programme.requetes]
    assert demandes[demandes.index("cacher"):] == ["cacher", "fermeture", "desminimiser", "afficher", "focus",
                                                   "charger"]
    assert programme.processus.poll() is None
    programme.envoyer("appel", fenetre="principale", nom="reessayer")

    assert programme.attendre_fin() == 0
    assert programme.ordres() == ['{"ordre":"quitter"}', '{"ordre":"reessayer"}']


def test_une_fin_de_session_annulee_ne_change_rien_une_confirmee_arrete_dans_l_ordre(lancer):
    programme = lancer(["#ordre reessayer"])
    attendre(lambda: programme.journal.exists(), delai=DELAI, quoi="dorsal lancé")
    assert programme.sonde("fin_session", confirmee=False)["accord"] is True
    # Still running, and the back end had no order before this one.
    assert programme.appel_page("reessayer") == {"succes": True, "contenu": "null"}
    attendre(lambda: programme.ordres(), delai=DELAI, quoi="ordre reçu par le dorsal")
    assert programme.ordres() == ['{"ordre":"reessayer"}'] and programme.processus.poll() is None

    # Confirmed: the orderly stop (the test back end answers "quitter" with its "fin").
    programme.envoyer("fin_session", confirmee=True)
    assert programme.attendre_fin() == 0
    assert programme.ordres() == ['{"ordre":"reessayer"}', '{"ordre":"quitter"}']


# --- update ----------------------------------------------------------------------------------------

MANIFESTE = "/downloads/ostrel/windows/latest.json"
PAQUET = "/paquets/ostrel-0.7.0-setup.exe"


@pytest.fixture
def serveur_majs():
    """The release server, trusted through the prefix's root store as Windows trusts a server."""
    with ServeurHttps() as serveur:
        subprocess.run([*MAGASIN, "ajouter", str(serveur.autorite)], check=True, capture_output=True, timeout=120)
        try:
            yield serveur
        finally:
            subprocess.run([*MAGASIN, "retirer", str(serveur.autorite)], check=True, capture_output=True, timeout=120)


def publier(serveur: ServeurHttps, dossier: Path) -> str:
    """Publishes the stand-in installer as release 0.7.0, signed with a key made here; returns
    the public key as the program is given it."""
    cle = dossier / "cle"
    subprocess.run(["minisign", "-G", "-W", "-p", f"{cle}.pub", "-s", f"{cle}.key"], check=True,
                   capture_output=True, timeout=30)
    paquet = dossier / "paquet.exe"
    paquet.write_bytes(INSTALLATEUR.read_bytes())
    subprocess.run(["minisign", "-S", "-s", f"{cle}.key", "-m", paquet, "-t", "ostrel 0.7.0"], check=True,
                   capture_output=True, timeout=30)
    serveur.route(PAQUET, paquet.read_bytes())
    serveur.route(MANIFESTE, json.dumps({
        "version": "0.7.0", "notes": "Corrections et nouveautés.", "pub_date": "2026-12-01T09:00:00Z",
        "platforms": {"windows-x86_64-nsis": {
            "url": serveur.adresse(PAQUET),
            "signature": base64.b64encode(Path(f"{paquet}.minisig").read_bytes()).decode()}},
    }).encode())
    return Path(f"{cle}.pub").read_text().splitlines()[1]


def test_une_mise_a_jour_acceptee_s_installe_apres_la_fin_du_dorsal(lancer, serveur_majs, tmp_path):
    rapport = tmp_path / "installation.json"
    programme = lancer(['{"evenement":"tableau","pret":true}', "#ordre quitter", '{"evenement":"arret"}',
                        "#ordre reessayer", '{"evenement":"fin"}'], env={
        "OSTREL_ESSAI_URL_MANIFESTE": serveur_majs.adresse(MANIFESTE),
        "OSTREL_ESSAI_CLE_PUBLIQUE_MAJ": publier(serveur_majs, tmp_path),
        "OSTREL_ESSAI_PREMIERE_VERIFICATION": "1",
        "INSTALLATEUR_ESSAI_RAPPORT": windows(rapport)})
    attendre_tableau(programme)
    [offre] = attendre(programme.boites, delai=DELAI, quoi="offre de mise à jour")
    assert (offre["titre"], OFFRE in offre["textes"]) == (TITRE_MAJ, True), offre
    assert sorted(offre["boutons"]) == ["Installer et relancer", "Plus tard"]
    programme.repondre(TITRE_MAJ, "Installer et relancer")

    # Downloaded and verified, the package waits for the back end's end.
    attendre(lambda: programme.ordres() == ['{"ordre":"quitter"}'], delai=DELAI, quoi="ordre quitter reçu")
    assert serveur_majs.entetes(PAQUET)["accept"] == "application/octet-stream"
    attendre(lambda: any(e["ecran"] == "arret" for e in programme.ecrans()), delai=DELAI, quoi="écran de fermeture")
    assert programme.processus.poll() is None and not rapport.exists()
    programme.envoyer("appel", fenetre="principale", nom="reessayer")

    assert programme.attendre_fin() == 0
    installation = json.loads(attendre(lambda: rapport.exists() and rapport.read_text(), delai=DELAI,
                                       quoi="installateur lancé"))
    assert installation["arguments"] == ["/S", "/relancer"]
    chemin = PureWindowsPath(installation["programme"])
    assert chemin.name == "ostrel-nouvelle-version.exe" and re.fullmatch(r"ostrel-[a-z0-9]{6}", chemin.parent.name)
