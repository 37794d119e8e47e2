"""Faults the shell meets while it runs for days: a back end that floods, writes a huge line or
bytes that are not UTF-8, stops reading its orders, or crashes again and again; a release
server that stalls or cuts; a disk that fills up while the speech model downloads; a
configuration folder that cannot be written; a model file that is garbage. Each time the
shell must keep answering (its tray over D-Bus, its window) and lose nothing it was given.

The real binary with the bundle's demonstration back end and its scripted scenarios
(demo/vandrel/scenario.py); the tray is read over the session bus, the window driven through
WebDriver or shown and hidden through the tray."""

from __future__ import annotations

import os
import subprocess
import time
from pathlib import Path

import pytest

import harnais
from dbus_plateau import Plateau
from dialogues import attendre_boites, boites
from harnais import ErreurWebDriver, attendre
from serveur_https import ServeurHttps
from test_dictee import (AUCUN_MICRO, CHEMIN_MODELE, INSTALLATION, PORT_MODELE_ESSAI,  # noqa: F401 - fixtures
                         attendre_evenements, fins, modele, ouvrir_panneau, port_accorde, programme, sans_serveur_audio)
from test_majs import (MANIFESTE, OFFRE, PAQUET, TITRE, lancer, paquet_installe, publier, requetes,  # noqa: F401 - fixtures
                       serveur_majs)
from vandrel_scenario import lancer_vandrel, rapport

DELAI_REPONSE = 10.0  # seconds: bound of one answer of the window; the tray's is D-Bus's 5 s


# --- helpers -------------------------------------------------------------------------------------

def tableau(ostrel) -> str:
    return f"http://localhost:{ostrel.port}/"


def repond(ostrel, plateau: Plateau) -> str:
    """The tray answers over D-Bus and the window runs a script, each in bounded time; returns
    the tray's message line."""
    message = plateau.articles()["i-message"].libelle
    pilote = ostrel.pilote
    assert pilote.requete("POST", f"/session/{pilote.session}/execute/sync", {"script": "return 6 * 7", "args": []},
                          delai=DELAI_REPONSE) == 42
    return message


def ligne(plateau: Plateau, ident: str) -> str:
    return plateau.articles()[ident].libelle


def ordre_passe(plateau: Plateau, dossier: Path) -> None:
    """A tray order still reaches the back end, and its answer the tray."""
    avant = rapport(dossier)["ordres"]
    plateau.cliquer("passage")
    attendre(lambda: rapport(dossier)["ordres"] == [*avant, "passage"], quoi="ordre passage reçu")
    attendre(lambda: ligne(plateau, "i-en-cours") == "En cours : Passage de recherche…", quoi="passage affiché")


def memoire(pid: int) -> int:
    """Resident memory of a process, in bytes."""
    for texte in Path(f"/proc/{pid}/status").read_text().splitlines():
        if texte.startswith("VmRSS:"):
            return int(texte.split()[1]) * 1024
    raise AssertionError(f"pas de VmRSS pour {pid}")


# --- the back end's stream -----------------------------------------------------------------------

def test_un_flot_de_cent_mille_evenements_par_seconde(lancer_ostrel, tmp_path):
    debit, secondes = 100_000, 10
    dernier = f"Message de flot n° {debit * secondes - 1}"  # then a last "etat"
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path, scenario=(f"flot:{debit}:{secondes}",))
    plateau = Plateau.du_processus(ostrel.pid)

    vus = []
    fin = time.monotonic() + 180
    while (message := repond(ostrel, plateau)) != dernier:
        vus.append(message)
        assert time.monotonic() < fin, f"flot toujours pas fini : {vus[-5:]}"
        time.sleep(0.2)
    pendant = [m for m in vus if m.startswith("Message de flot n° ")]
    assert len(pendant) >= 3, vus  # the tray and the window answered while the flood ran
    assert ligne(plateau, "i-ia") == "Claude : pas connecté"
    ordre_passe(plateau, tmp_path)
    ostrel.attendre_adresse(tableau(ostrel))


def test_une_ligne_de_50_mo_est_sautee_et_sa_memoire_rendue(lancer_ostrel, tmp_path):
    octets = 50 << 20
    # The line comes once the order "passage" arrives, so the memory before it is measured first.
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path, ['{"evenement":"tableau","pret":true}', "#ordre passage"],
                            scenario=(f"ligne-longue:{octets}",))
    ostrel.attendre_adresse(tableau(ostrel))
    plateau = Plateau.du_processus(ostrel.pid)
    avant = memoire(ostrel.pid)

    plateau.cliquer("passage")
    attendre(lambda: repond(ostrel, plateau) == "Après la ligne longue", delai=60, quoi="la ligne suivante")
    assert memoire(ostrel.pid) - avant < octets // 3
    ordre_passe(plateau, tmp_path)


def test_une_ligne_qui_n_est_pas_utf8_clot_la_lecture_sans_rien_casser(lancer_ostrel, tmp_path):
    """Such a line ends the reading as the end of the stream would: the lines before it are
    handled, the ones after it are not, and the back end, still running, keeps getting orders."""
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path, scenario=("utf8-invalide",))
    ostrel.attendre_adresse(tableau(ostrel))
    plateau = Plateau.du_processus(ostrel.pid)
    attendre(lambda: repond(ostrel, plateau) == "Ligne valide 2", quoi="les lignes avant la ligne invalide")

    plateau.cliquer("passage")
    attendre(lambda: rapport(tmp_path)["ordres"] == ["passage"], quoi="ordre passage reçu")
    time.sleep(1)  # the back end's answer ("occupe") would have come by now
    assert (repond(ostrel, plateau), ligne(plateau, "i-en-cours")) == ("Ligne valide 2", "")
    # The back end ends on "quitter" and the shell with it, though its events go unread.
    plateau.cliquer("quitter")
    assert ostrel.attendre_fin() == 0
    assert rapport(tmp_path)["ordres"] == ["passage", "quitter"]


DORSAL_BAVARD = """#!/bin/sh
# After a line that is not UTF-8, goes on writing for two seconds, then ends with code 7.
printf '{"evenement":"message","texte":"avant"}\\n{"evenement":"message","texte":"\\377"}\\n'
i=0
while [ $i -lt 40 ]; do
  printf '%s\\n' '{"evenement":"message","texte":"encore"}'
  sleep 0.05
  i=$((i + 1))
done
exit 7
"""


def test_un_dorsal_qui_ecrit_encore_apres_une_ligne_invalide_montre_son_propre_code(lancer_ostrel, tmp_path):
    """What it writes after the invalid line goes unread but not refused: the shell page shows the
    code the back end itself ended with (a closed pipe would have killed it, and shown "?")."""
    dorsal = tmp_path / "dorsal-bavard.sh"
    dorsal.write_text(DORSAL_BAVARD)
    dorsal.chmod(0o755)
    ostrel = lancer_ostrel(dorsal=dorsal, port=harnais.port_libre())
    attendre_ecran_erreur(ostrel, "Le superviseur de l'application s'est arrêté (code 7). "
                                  "Réessaie, ou réinstalle l'application si cela persiste.")
    assert ligne(Plateau.du_processus(ostrel.pid), "i-message") == "avant"


# --- orders that cannot be delivered -------------------------------------------------------------

def test_un_dorsal_qui_ferme_son_entree_ne_gene_que_ses_ordres(lancer_ostrel, tmp_path, monkeypatch):
    """Orders to a closed pipe fail silently (no SIGPIPE); "quitter" cannot reach the back end,
    so the stop ends through the watchdog (3 s in this build)."""
    monkeypatch.setenv("OSTREL_ESSAI_DELAI_SURVEILLANCE", "3000")
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path, scenario=("entree-fermee",))
    ostrel.attendre_adresse(tableau(ostrel))
    plateau = Plateau.du_processus(ostrel.pid)
    attendre(lambda: rapport(tmp_path)["fin_entree"], quoi="entrée du dorsal fermée")

    for ident in ("passage", "vm", "passage"):
        plateau.cliquer(ident)
    ostrel.fermer_fenetre()
    ostrel.attendre_visible(False)
    plateau.cliquer("ouvrir")
    ostrel.attendre_visible()
    repond(ostrel, plateau)
    assert ostrel.processus.poll() is None

    plateau.cliquer("quitter")
    assert ostrel.attendre_fin() == 0
    assert rapport(tmp_path)["lignes"] == []


# --- a back end that crashes again and again -----------------------------------------------------

def enfants(pid: int) -> list[tuple[int, str, str]]:
    """(pid, state, command name) of the children of a process."""
    trouves = []
    for dossier in Path("/proc").iterdir():
        if not dossier.name.isdigit():
            continue
        try:
            stat = (dossier / "stat").read_text()
        except OSError:
            continue
        nom, reste = stat[stat.index("(") + 1:stat.rindex(")")], stat[stat.rindex(")") + 2:].split()
        if int(reste[1]) == pid:
            trouves.append((int(dossier.name), reste[0], nom))
    return trouves


def vies(journal: Path) -> list[tuple[str, int]]:
    try:
        return [(quoi, int(pid)) for quoi, pid in (l.split() for l in journal.read_text().splitlines())]
    except FileNotFoundError:
        return []


def attendre_ecran_erreur(ostrel, texte: str) -> None:
    attendu = ["Le tableau de bord ne s'affiche pas", texte]
    attendre(lambda: ostrel.js("""const e = (id) => document.getElementById(id);
        return e("titre") && [e("titre").textContent, e("detail").textContent];""") == attendu,
             quoi=f"écran d'erreur {texte}", ignorer=(ErreurWebDriver,))


def test_reessayer_en_rafale_sur_un_dorsal_qui_s_effondre(lancer_ostrel, tmp_path):
    journal = tmp_path / "vies.txt"
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path, scenario=("muet", "code:1", f"vie:{journal}"))
    texte = ("Le superviseur de l'application s'est arrêté (code 1). "
             "Réessaie, ou réinstalle l'application si cela persiste.")
    rafale = "const b = document.getElementById('reessayer'); for (let i = 0; i < 4; i++) b.click();"
    # Presses on the error screen (a click, then more on the button just hidden), then presses
    # at any moment, while a back end starts, runs or has just ended.
    for _ in range(5):
        attendre_ecran_erreur(ostrel, texte)
        ostrel.cliquer("#reessayer")
        ostrel.js(rafale)
    for _ in range(30):
        ostrel.js(rafale)
        time.sleep(0.05)

    def tout_fini() -> bool:
        return not [e for e in enfants(ostrel.pid) if e[2].startswith("python")] and \
            len(vies(journal)) % 2 == 0
    attendre(tout_fini, quoi="plus aucun dorsal")
    attendre_ecran_erreur(ostrel, texte)
    lancements = vies(journal)
    # One back end at a time: each one ended before the next began.
    assert lancements == [(quoi, pid) for _, pid in lancements[::2] for quoi in ("debut", "fin")]
    assert len(lancements) // 2 >= 6  # the first and one per round on the error screen
    assert [e for e in enfants(ostrel.pid) if e[1] == "Z"] == []


# --- a release server that stalls or cuts --------------------------------------------------------

def fenetre_repond(ostrel, plateau: Plateau) -> None:
    """Without WebDriver: the tray answers, and the window hides and comes back through it."""
    plateau.articles()
    ostrel.fermer_fenetre()
    ostrel.attendre_visible(False)
    plateau.cliquer("ouvrir")
    ostrel.attendre_visible()


@pytest.mark.parametrize("cible, panne", [
    ("manifeste", "coupe"), ("manifeste", "bloque"), ("paquet", "coupe"), ("paquet", "bloque"),
])
def test_un_serveur_de_versions_qui_bloque_ou_coupe(lancer, serveur_majs, profil, tmp_path, cible, panne):
    """Half the body, then the connection closes, or nothing more until the server closes (the
    updater's own limit, 60 s without a byte, would make the test that long)."""
    publier(serveur_majs, tmp_path)
    chemin = MANIFESTE if cible == "manifeste" else PAQUET
    corps = serveur_majs.routes[chemin].corps
    moitie = len(corps) // 2
    serveur_majs.route(chemin, corps, **{"couper_apres" if panne == "coupe" else "bloquer_apres": moitie})
    ostrel = lancer(vandrel=tmp_path)
    plateau = Plateau.du_processus(ostrel.pid)
    if cible == "paquet":
        [offre] = attendre_boites(ostrel.pid)  # the automatic check's
        offre.cliquer("Installer et relancer")
    else:
        attendre(lambda: requetes(serveur_majs, MANIFESTE), delai=30, quoi="vérification automatique")
        plateau.cliquer("majs")

    if panne == "bloque":
        attendre(lambda: requetes(serveur_majs, chemin) == (2 if cible == "manifeste" else 1), quoi="requête bloquée")
        attendre_boites(ostrel.pid, 0)
        fenetre_repond(ostrel, plateau)
        assert boites(ostrel.pid) == []
        serveur_majs.fermer()
    [boite] = attendre(lambda: (b := boites(ostrel.pid)) and b[0].boutons == ["OK"] and b, quoi="boîte d'échec")
    prefixe = "Vérification impossible : " if cible == "manifeste" else "Téléchargement impossible : "
    assert (boite.titre, boite.message) == (TITRE, f"{prefixe}Transferred a partial file: transfer closed with "
                                                   f"{len(corps) - moitie} bytes remaining to read")
    boite.cliquer("OK")
    attendre_boites(ostrel.pid, 0)

    fenetre_repond(ostrel, plateau)
    assert rapport(tmp_path)["ordres"] == [] and paquet_installe(profil) is None


# --- a configuration folder that cannot be written -----------------------------------------------

def test_sans_dossier_de_configuration_la_verification_quotidienne_a_lieu(lancer, serveur_majs, profil, tmp_path):
    """The preference file cannot be read (a file stands where its folder should be, which even
    root cannot write through): the default applies and the automatic check runs."""
    publier(serveur_majs, tmp_path)
    (profil.configuration / harnais.IDENTIFIANT).write_text("pas un dossier")
    ostrel = lancer()
    [offre] = attendre_boites(ostrel.pid, delai=30)
    assert (offre.titre, offre.message) == (TITRE, OFFRE)
    offre.cliquer("Plus tard")
    attendre_boites(ostrel.pid, 0)
    assert Plateau.du_processus(ostrel.pid).articles()["majs-auto"].coche is True


# --- the speech model ----------------------------------------------------------------------------

CHARGEMENT = {"type": "erreur", "message": "le modèle de dictée ne se charge pas (Failed to create a new whisper context.)"}
DISQUE_PLEIN = {"type": "erreur", "message": "No space left on device"}


@pytest.mark.parametrize("dechet", ["hasard", "vide", "tronque", "dossier"])
def test_un_modele_qui_n_en_est_pas_un_echoue_au_chargement_a_chaque_fois(
        lancer_ostrel, port_accorde, programme, modele, profil, sans_serveur_audio, dechet):
    fichier = profil.donnees / "Zorvane" / "modeles" / modele.name
    fichier.parent.mkdir(parents=True)
    if dechet == "dossier":
        fichier.mkdir()
    else:
        fichier.write_bytes({"hasard": os.urandom(1 << 20), "vide": b"",
                             "tronque": modele.read_bytes()[:modele.stat().st_size // 2]}[dechet])
    contenu = None if dechet == "dossier" else fichier.read_bytes()
    ostrel = ouvrir_panneau(lancer_ostrel, sans_serveur_audio)
    plateau = Plateau.du_processus(ostrel.pid)

    for essai in (1, 2):
        ostrel.cliquer("#dictee-demarrer")
        assert attendre_evenements(ostrel, fins(essai)) == [CHARGEMENT] * essai
        repond(ostrel, plateau)
    assert (fichier.is_dir() if dechet == "dossier" else fichier.read_bytes() == contenu)


# The shell in a mount namespace of its own, where its model folder is a small tmpfs.
ENVELOPPE_DISQUE_PLEIN = """#!/bin/sh
exec unshare --mount --propagation private \\
  sh -c 'mount -t tmpfs -o size="$1" ostrel-essai "$2" && shift 2 && exec "$@"' sh {taille} '{dossier}' '{programme}' "$@"
"""


def test_un_disque_plein_pendant_le_telechargement_du_modele(
        lancer_ostrel, port_accorde, programme, modele, profil, sans_serveur_audio, monkeypatch, tmp_path):
    dossier = profil.donnees / "Zorvane" / "modeles"
    dossier.mkdir(parents=True)
    enveloppe = tmp_path / "ostrel-disque-plein"
    enveloppe.write_text(ENVELOPPE_DISQUE_PLEIN.format(taille="2m", dossier=dossier, programme=harnais.programme()))
    enveloppe.chmod(0o755)
    monkeypatch.setattr(harnais, "programme", lambda: enveloppe)
    with ServeurHttps(port=PORT_MODELE_ESSAI) as serveur:
        serveur.route(CHEMIN_MODELE, modele.read_bytes())
        ostrel = ouvrir_panneau(lancer_ostrel, {**sans_serveur_audio, **serveur.env()})
        plateau = Plateau.du_processus(ostrel.pid)
        vu = Path(f"/proc/{ostrel.pid}/root") / dossier.relative_to("/")  # the folder as the shell sees it

        ostrel.cliquer("#dictee-demarrer")
        assert attendre_evenements(ostrel, fins(1)) == [INSTALLATION, DISQUE_PLEIN]
        # What was written stays in the temporary file, for the next attempt to truncate.
        assert sorted(f.name for f in vu.iterdir()) == [f"{modele.name}.part"]
        partiel = (vu / f"{modele.name}.part").read_bytes()
        assert partiel and modele.read_bytes().startswith(partiel)
        repond(ostrel, plateau)

        subprocess.run(["nsenter", f"--target={ostrel.pid}", "--mount", "mount", "-o", "remount,size=64m",
                        str(dossier)], check=True, capture_output=True, timeout=30)
        ostrel.cliquer("#dictee-demarrer")
        assert attendre_evenements(ostrel, fins(2)) == [INSTALLATION, DISQUE_PLEIN, INSTALLATION, AUCUN_MICRO]
        assert sorted(f.name for f in vu.iterdir()) == [modele.name]
        assert (vu / modele.name).read_bytes() == modele.read_bytes()
        repond(ostrel, plateau)
