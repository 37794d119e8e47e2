"""The demonstration back end, started from the bundle's Python environment as the shell starts it."""

import contextlib
import json
import os
import queue
import re
import socket
import subprocess
import threading
import urllib.error
import urllib.parse
import urllib.request
from pathlib import Path

import pytest

DEPOT = Path(__file__).resolve().parents[2]
BUNDLE = Path(os.environ.get("OSTREL_BUNDLE") or DEPOT / "build" / "bundle")
PYTHON = BUNDLE / "python" / "bin" / "python3"
ATTENTE = 10  # seconds, upper bound of any single wait


def port_libre() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Vandrel:
    """One back end with piped standard streams; its output lines are collected by a thread."""

    def __init__(self, dossier: Path, scenario: str = "", port: int | None = None):
        if not PYTHON.exists():
            pytest.fail(f"{PYTHON} absent : construire la cible vandrel d'abord")
        self.port = port or port_libre()
        self.donnees = dossier / "donnees"
        self.donnees.mkdir(exist_ok=True)
        env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME", "VIRTUAL_ENV")}
        env.update(VANDREL_HOME=str(BUNDLE / "racine"), VANDREL_DATA=str(self.donnees), VANDREL_PORT=str(self.port),
                   PYTHONNOUSERSITE="1", PYTHONDONTWRITEBYTECODE="1", PYTHONUNBUFFERED="1", PYTHONUTF8="1",
                   VANDREL_SCENARIO="delai:40;" + scenario)
        self.processus = subprocess.Popen(
            [str(PYTHON), "-m", "vandrel", "superviseur", "--hote", "127.0.0.1", "--port", str(self.port)],
            cwd=self.donnees, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self._lignes: queue.Queue[bytes | None] = queue.Queue()
        threading.Thread(target=self._lire, daemon=True).start()

    def _lire(self):
        for ligne in iter(self.processus.stdout.readline, b""):
            self._lignes.put(ligne)
        self._lignes.put(None)

    def ligne(self) -> bytes | None:
        return self._lignes.get(timeout=ATTENTE)

    def evenement(self) -> dict:
        ligne = self.ligne()
        assert ligne is not None, "sortie terminée"
        return json.loads(ligne)

    def jusqua(self, genre: str, **membres) -> list[dict]:
        """Events up to and including the first of this kind (with these members)."""
        vus = []
        while True:
            vus.append(self.evenement())
            if vus[-1]["evenement"] == genre and all(vus[-1].get(k) == v for k, v in membres.items()):
                return vus

    def ordre(self, nom: str):
        self.processus.stdin.write(json.dumps({"ordre": nom}).encode() + b"\n")
        self.processus.stdin.flush()

    def fermer_entree(self):
        self.processus.stdin.close()

    def code(self) -> int:
        return self.processus.wait(timeout=ATTENTE)

    def url(self, chemin: str = "") -> str:
        return f"http://localhost:{self.port}/{chemin}"

    def poster(self, chemin: str, **champs) -> int:
        requete = urllib.request.Request(self.url(chemin), data=urllib.parse.urlencode(champs).encode(), method="POST")
        with urllib.request.urlopen(requete, timeout=ATTENTE) as reponse:
            return reponse.status


def lire(url: str) -> str:
    with urllib.request.urlopen(url, timeout=ATTENTE) as reponse:
        return reponse.read().decode()


@pytest.fixture
def lancer(tmp_path):
    lances = []

    def lancer_(scenario: str = "", port: int | None = None) -> Vandrel:
        lances.append(Vandrel(tmp_path, scenario, port))
        return lances[-1]

    yield lancer_
    for v in lances:
        if v.processus.poll() is None:
            v.processus.kill()
        v.processus.wait(timeout=ATTENTE)
        with contextlib.suppress(OSError):
            v.processus.stdin.close()
        v.processus.stdout.close()


def demarre(v: Vandrel) -> dict:
    etat = v.evenement()
    assert v.evenement() == {"evenement": "tableau", "pret": True}
    return etat


def test_demarrage_annonce_etat_puis_tableau_et_sert_localhost(lancer):
    v = lancer()
    etat = demarre(v)
    assert etat["evenement"] == "etat"
    assert etat["claude"] == {"id": "claude", "nom": "Claude", "connecte": False}
    assert etat["mode"] == "distant"
    assert etat["vm"] == {"statut": "Stopped"}
    assert isinstance(etat["passage"]["texte"], str) and etat["passage"]["texte"]
    assert etat["a_trancher"] == 3
    for chemin, attendu in [("", "Tableau de bord"), ("navigateur", "Navigateur de la machine virtuelle"),
                            ("?connexion=claude", "Se connecter à Claude"), ("dictee", "dictee-demarrer")]:
        with urllib.request.urlopen(v.url(chemin), timeout=ATTENTE) as reponse:
            page = reponse.read().decode()
        assert reponse.status == 200 and attendu in page
        # Nothing is loaded from elsewhere: scripts, styles and images come from the dashboard.
        assert all(r.startswith("/") for r in re.findall(r'<(?:script|link|img)[^>]*(?:src|href)="([^"]*)"', page))
        for ressource in re.findall(r'(?:src|href)="(/statique/[^"]+)"', page):
            with urllib.request.urlopen(v.url(ressource[1:]), timeout=ATTENTE) as statique:
                assert statique.status == 200
    with pytest.raises(urllib.error.HTTPError) as introuvable:
        urllib.request.urlopen(v.url("nulle-part"), timeout=ATTENTE)
    assert introuvable.value.code == 404


def test_accueil_offre_les_liens_et_boutons_d_essai(lancer):
    v = lancer()
    demarre(v)
    page = lire(v.url())
    assert re.search(r'<a[^>]*href="https://example.org/"[^>]*target="_blank"', page)
    assert re.search(r'<a[^>]*href="/dictee"[^>]*target="_blank"', page)
    assert 'data-ouvrir="/navigateur"' in page
    assert 'href="/telecharger/rapport.pdf"' in page


def test_rapport_pdf_est_un_telechargement_valide(lancer):
    v = lancer()
    demarre(v)
    with urllib.request.urlopen(v.url("telecharger/rapport.pdf"), timeout=ATTENTE) as reponse:
        pdf = reponse.read()
        assert reponse.headers["Content-Type"] == "application/pdf"
        assert reponse.headers["Content-Disposition"] == 'attachment; filename="rapport.pdf"'
    assert pdf.startswith(b"%PDF-1.") and pdf.rstrip().endswith(b"%%EOF")
    debut_xref = int(re.search(rb"startxref\n(\d+)\n", pdf).group(1))
    assert pdf[debut_xref:].startswith(b"xref\n0 ")
    positions = re.findall(rb"(\d{10}) 00000 n ", pdf[debut_xref:])
    assert positions
    for numero, position in enumerate(positions, 1):
        assert pdf[int(position):].startswith(b"%d 0 obj" % numero)
    longueur = int(re.search(rb"/Length (\d+) >>\nstream\n", pdf).group(1))
    flux = pdf.split(b"stream\n", 1)[1]
    assert flux[longueur:].startswith(b"\nendstream")


def test_passage_occupe_etapes_message_puis_libere(lancer):
    v = lancer()
    avant = demarre(v)["a_trancher"]
    v.ordre("passage")
    vus = v.jusqua("etape")
    assert vus[-1]["texte"] in lire(v.url())  # the home page follows the run
    vus += v.jusqua("recharger_accueil")
    genres = [e["evenement"] for e in vus]
    assert vus[0] == {"evenement": "occupe", "titre": "Passage de recherche"}
    assert genres.count("etape") >= 2 and all(isinstance(e["texte"], str) for e in vus if e["evenement"] == "etape")
    assert genres.index("message") < len(genres) - 1 - genres[::-1].index("occupe")
    assert vus[-2] == {"evenement": "occupe"}
    etats = [e for e in vus if e["evenement"] == "etat"]
    assert etats[0]["passage"]["texte"] == "Passage en cours…"
    assert etats[-1]["a_trancher"] == avant + 2 and etats[-1]["passage"]["texte"] != "Passage en cours…"
    with urllib.request.urlopen(v.url("api/etat"), timeout=ATTENTE) as reponse:
        assert json.load(reponse)["a_trancher"] == avant + 2


def test_vm_demarre_puis_s_arrete(lancer):
    v = lancer()
    demarre(v)
    for ordre, statuts, visible in [("vm_demarrer", ["Starting", "Running"], "Dernières annonces"),
                                    ("vm_arreter", ["Stopping", "Stopped"], "La machine virtuelle est arrêtée")]:
        v.ordre(ordre)
        assert [v.evenement()["vm"]["statut"] for _ in statuts] == statuts
        assert visible in lire(v.url("navigateur"))


@pytest.mark.parametrize("avant, interrompu, statuts_vm", [
    ([], False, []),
    (["passage"], True, ["Stopped"]),
    (["vm_demarrer"], False, ["Stopping", "Stopped"]),
])
def test_quitter_arret_puis_fin_et_code_0(lancer, avant, interrompu, statuts_vm):
    v = lancer()
    demarre(v)
    for ordre in avant:
        v.ordre(ordre)
        v.jusqua("etat", vm={"statut": "Running"}) if ordre == "vm_demarrer" else v.jusqua("etape")
    v.ordre("quitter")
    vus = v.jusqua("fin")
    vus = vus[[e["evenement"] for e in vus].index("arret"):]  # a run may still report a step first
    arrets = [e for e in vus if e["evenement"] == "arret"]
    assert all(e["passage_interrompu"] is interrompu for e in arrets)
    assert [e["vm"]["statut"] for e in vus if e["evenement"] == "etat"] == statuts_vm
    assert v.ligne() is None
    assert v.code() == 0


@pytest.mark.parametrize("pendant_un_passage", [False, True])
def test_fin_de_l_entree_termine_avec_code_0(lancer, pendant_un_passage):
    v = lancer()
    demarre(v)
    if pendant_un_passage:
        v.ordre("passage")
        v.jusqua("etape")
    v.fermer_entree()
    assert v.code() == 0


def test_reessayer_ecoute_de_nouveau_quand_le_port_se_libere(lancer):
    occupant = socket.socket()
    occupant.bind(("127.0.0.1", 0))
    occupant.listen()
    v = lancer(port=occupant.getsockname()[1])
    assert v.evenement()["evenement"] == "etat"
    refus = v.evenement()
    assert refus["evenement"] == "tableau" and refus["pret"] is False
    assert str(v.port) in refus["erreur"]
    occupant.close()
    v.ordre("reessayer")
    assert v.evenement() == {"evenement": "tableau", "pret": True}
    with urllib.request.urlopen(v.url(), timeout=ATTENTE) as reponse:
        assert reponse.status == 200


@pytest.mark.parametrize("chemin, champs, attendu", [
    ("api/connexion", {"connecte": "1"}, {"evenement": "etat", "claude": {"id": "claude", "nom": "Claude", "connecte": True}}),
    ("api/annonce", {"id": "a1", "decision": "retenue"}, {"evenement": "etat", "a_trancher": 2}),
    ("api/vm", {"action": "demarrer"}, {"evenement": "etat", "vm": {"statut": "Starting"}}),
    ("api/passage", {}, {"evenement": "occupe", "titre": "Passage de recherche"}),
    ("api/page", {"page": "navigateur"}, {"evenement": "page", "page": "navigateur"}),
    ("api/recharger", {}, {"evenement": "recharger_accueil"}),
])
def test_les_pages_agissent_par_des_evenements(lancer, chemin, champs, attendu):
    v = lancer()
    demarre(v)
    assert v.poster(chemin, **champs) in (200, 204)
    evenement = v.evenement()
    assert {k: evenement.get(k) for k in attendu} == attendu


# --- test scenarios -------------------------------------------------------------------------------

def test_lignes_copiees_telles_quelles_avec_attente_d_ordre(lancer, tmp_path):
    fichier = tmp_path / "lignes.txt"
    fichier.write_bytes(b'{"evenement":"tableau","pret":true}\r\n#attendre 30\nmots simples\n'
                        b'#ordre quitter\n{"evenement":"arret","passage_interrompu":true}\n{"evenement":"fin"}')
    v = lancer(f"lignes:{fichier};muet;code:7")
    assert v.ligne() == b'{"evenement":"tableau","pret":true}\r\n'
    assert v.ligne() == b"mots simples\n"
    v.ordre("passage")  # recorded, not obeyed
    v.ordre("quitter")
    assert v.ligne() == b'{"evenement":"arret","passage_interrompu":true}\n'
    assert v.ligne() == b'{"evenement":"fin"}'
    assert v.ligne() is None
    assert v.code() == 7


@pytest.mark.parametrize("scenario, genres, code", [
    ("code:3", ["etat", "tableau"], 3),
    ("sans-tableau;code:4", ["etat"], 4),
    ("muet;code:0", [], 0),
    ("code:300", ["etat", "tableau"], 300 % 256),
])
def test_code_de_sortie_apres_le_demarrage(lancer, scenario, genres, code):
    v = lancer(scenario)
    assert [v.evenement()["evenement"] for _ in genres] == genres
    assert v.ligne() is None
    assert v.code() == code


def test_ignore_quitter_continue_jusqu_a_la_fin_de_l_entree(lancer):
    v = lancer("ignore-quitter")
    demarre(v)
    v.ordre("quitter")
    v.ordre("passage")
    assert v.evenement()["evenement"] == "occupe"  # quitter was read and left unanswered
    v.fermer_entree()
    assert v.code() == 0


def test_sans_tableau_meme_apres_reessayer(lancer):
    v = lancer("sans-tableau")
    assert v.evenement()["evenement"] == "etat"
    v.ordre("reessayer")
    v.ordre("passage")
    assert v.evenement()["evenement"] == "occupe"


def test_tableau_erreur_puis_pret_apres_reessayer(lancer):
    v = lancer("tableau-erreur:Le tableau fait la sieste.")
    v.evenement()
    assert v.evenement() == {"evenement": "tableau", "pret": False, "erreur": "Le tableau fait la sieste."}
    v.ordre("reessayer")
    assert v.evenement() == {"evenement": "tableau", "pret": True}


def test_flot_au_debit_demande(lancer):
    v = lancer("flot:200:0.25")
    demarre(v)
    flot = [v.evenement()["evenement"] for _ in range(50)]
    assert flot.count("message") == 45 and flot.count("etat") == 5
    v.ordre("quitter")
    assert v.jusqua("fin")[-1] == {"evenement": "fin"}
    assert v.code() == 0


def test_utf8_invalide_apres_des_lignes_valides(lancer):
    v = lancer("utf8-invalide")
    demarre(v)
    lignes = [v.ligne() for _ in range(4)]
    assert [json.loads(lignes[i])["texte"] for i in (0, 1, 3)] == [
        "Ligne valide 1", "Ligne valide 2", "Ligne après la ligne invalide"]
    with pytest.raises(UnicodeDecodeError):
        lignes[2].decode()


def test_rapport_du_lancement_et_des_ordres(lancer, tmp_path):
    rapport = tmp_path / "rapport.json"
    v = lancer(f"rapport:{rapport}")
    demarre(v)
    v.ordre("passage")
    v.jusqua("etape")
    v.fermer_entree()
    assert v.code() == 0
    contenu = json.loads(rapport.read_text())
    assert contenu["orig_argv"][1:] == ["-m", "vandrel", "superviseur", "--hote", "127.0.0.1", "--port", str(v.port)]
    assert contenu["cwd"] == str(v.donnees)
    assert contenu["env"]["VANDREL_PORT"] == str(v.port) and "PYTHONPATH" not in contenu["env"]
    assert contenu["lignes"] == ['{"ordre": "passage"}\n'] and contenu["ordres"] == ["passage"]
    assert contenu["fin_entree"] is True


@pytest.mark.parametrize("scenario", ["inconnu", "code:x", "lignes:/nulle/part"])
def test_scenario_invalide_sort_avec_code_2(lancer, scenario):
    v = lancer(scenario)
    assert v.ligne() is None
    assert v.code() == 2
