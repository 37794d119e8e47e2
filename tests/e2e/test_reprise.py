"""The window outlives its web engine: when the page's web process ends (killed as the system's
memory killer or a crash would), the shell shows again what the window showed, with the bridge and
its scripts, and leaves the tray, the back end and a running dictation's microphone as they should
be. A page that keeps crashing its engine is left as it is after a few tries a minute, until the
user asks for the window.

The real binary under Xvfb; the web processes are found among the shell's own processes and ended
with SIGKILL."""

from __future__ import annotations

import os
import signal
import time
from pathlib import Path

from dbus_plateau import Plateau
from harnais import ErreurWebDriver, attendre
from test_dictee import (PANNEAU, PORT_ACCORDE, attendre_evenements, evenements, micro, modele,  # noqa: F401
                         ouvrir_panneau, placer_modele, port_accorde, poster, programme, types)
from test_superviseur import attendre_ecran, ecran
from vandrel_scenario import lancer_vandrel, rapport

PERTE = "la page de la fenêtre « principale » est perdue (processus web : arrêt brutal) : "
REPRISE = PERTE + "elle est affichée à nouveau"
LAISSEE = PERTE + "trop de pertes en une minute, elle attend qu'on ouvre la fenêtre"


def processus_web(ostrel) -> set[int]:
    """The web processes of the shell's session (its process group's session)."""
    trouves = set()
    for dossier in Path("/proc").iterdir():
        if not dossier.name.isdigit():
            continue
        try:
            session = int((dossier / "stat").read_text().rsplit(")", 1)[1].split()[3])
            commande = (dossier / "cmdline").read_bytes()
        except (OSError, ValueError, IndexError):
            continue
        if session == ostrel.pid and b"WebKitWebProcess" in commande:
            trouves.add(int(dossier.name))
    return trouves


def pertes(ostrel) -> list[str]:
    return [ligne for ligne in ostrel.erreurs().splitlines() if ligne.startswith(PERTE)]


def tuer_la_page(ostrel) -> float:
    """Ends every web process of the shell; returns the instant, once the shell has said so."""
    avant = len(pertes(ostrel))
    tues = attendre(lambda: processus_web(ostrel), quoi="processus web")
    instant = time.monotonic()
    for pid in tues:
        os.kill(pid, signal.SIGKILL)
    attendre(lambda: len(pertes(ostrel)) > avant, quoi="perte de la page signalée")
    reprendre_pilotage(ostrel)
    return instant


def reprendre_pilotage(ostrel) -> None:
    """A WebDriver session ends with its page's web process: the test opens another."""
    pilote = ostrel.pilote
    try:
        pilote.fermer_session()
    except (OSError, ErreurWebDriver):
        pilote.session = None
    attendre(lambda: pilote.ouvrir_session() or True, quoi="nouvelle session WebDriver",
             ignorer=(OSError, ErreurWebDriver))


def page_prete(ostrel, adresse: str) -> bool:
    return ostrel.adresse() == adresse and ostrel.js("return document.readyState") == "complete"


def test_le_tableau_revient_avec_son_pont_sans_second_dorsal(lancer_ostrel, port_accorde, tmp_path):
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path, port=PORT_ACCORDE)
    tableau = f"http://localhost:{PORT_ACCORDE}/"
    ostrel.attendre_adresse(tableau, delai=60)
    lancement = rapport(tmp_path)

    debut = tuer_la_page(ostrel)
    attendre(lambda: page_prete(ostrel, tableau) and ostrel.js("return typeof window.ostrel") == "object",
             quoi="tableau de bord affiché à nouveau avec son pont", ignorer=(ErreurWebDriver,))
    print(f"tableau de bord affiché à nouveau {time.monotonic() - debut:.2f} s après la fin du processus web")
    assert ostrel.appeler_commande("dictee", {"message": {"action": "rien"}}) == {"resolu": None}
    assert pertes(ostrel) == [REPRISE]
    # The same back end, which was sent nothing.
    assert (rapport(tmp_path)["pid"], rapport(tmp_path)["ordres"]) == (lancement["pid"], [])
    assert ostrel.processus.poll() is None


def test_l_ecran_d_erreur_revient_avec_les_memes_textes(lancer_ostrel):
    texte = "Python embarqué introuvable : /nonexistent. L'application est incomplète : réinstalle-la."
    ostrel = lancer_ostrel(dorsal=Path("/nonexistent"))
    attendre_ecran(ostrel, "erreur", texte)
    avant = ecran(ostrel)

    tuer_la_page(ostrel)
    attendre(lambda: ostrel.js("return document.readyState") == "complete" and ecran(ostrel) == avant,
             quoi=f"écran {avant} à nouveau", ignorer=(ErreurWebDriver,))
    assert ostrel.js("return document.getElementById('reessayer').hidden") is False


def test_une_dictee_dont_la_page_meurt_s_arrete_et_une_autre_commence_apres(
        lancer_ostrel, port_accorde, programme, modele, micro, profil):
    placer_modele(profil, modele)
    ostrel = ouvrir_panneau(lancer_ostrel, micro.env)
    poster(ostrel, {"action": "demarrer"})
    attendre_evenements(ostrel, lambda e: "pret" in types(e), quoi="dictée commencée")

    tuer_la_page(ostrel)
    attendre(lambda: page_prete(ostrel, PANNEAU), quoi="panneau de dictée à nouveau", ignorer=(ErreurWebDriver,))
    # Accepted once the one of the lost page has ended: until then a start is ignored.

    def commencee():
        poster(ostrel, {"action": "demarrer"})
        return "pret" in types(evenements(ostrel))

    attendre(commencee, delai=60, pas=0.5, quoi="nouvelle dictée commencée", ignorer=(ErreurWebDriver,))
    poster(ostrel, {"action": "arreter"})
    # The lost page's dictation may end while the new page listens: only what follows "pret" is the new one's.
    nouvelle = lambda e: types(e)[types(e).index("pret"):]  # noqa: E731
    recus = attendre_evenements(ostrel, lambda e: "fin" in nouvelle(e), quoi="nouvelle dictée finie")
    assert "erreur" not in nouvelle(recus)


def test_une_page_qui_meurt_sans_cesse_attend_qu_on_ouvre_la_fenetre(ostrel):
    plateau = Plateau.du_processus(ostrel.pid)
    attente = ecran(ostrel)

    def ecran_a_nouveau():
        return ostrel.js("return document.readyState") == "complete" and ecran(ostrel) == attente

    for _ in range(3):
        tuer_la_page(ostrel)
        attendre(ecran_a_nouveau, quoi="écran à nouveau", ignorer=(ErreurWebDriver,))
    tuer_la_page(ostrel)
    assert pertes(ostrel) == [REPRISE] * 3 + [LAISSEE]
    # The shell answers meanwhile: the tray, then the window it is asked to show.
    assert plateau.articles()["ouvrir"].actif
    plateau.cliquer("ouvrir")
    attendre(ecran_a_nouveau, quoi="écran à nouveau après « ouvrir »", ignorer=(ErreurWebDriver,))
    assert pertes(ostrel) == [REPRISE] * 3 + [LAISSEE]
