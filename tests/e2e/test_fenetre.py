"""The main window's life: the shell page shown, hidden start, second launch, links, close button."""

import os
import signal
import subprocess

import pytest

import harnais
from harnais import ADRESSE_ECRAN, attendre


def test_la_fenetre_montre_la_page_de_la_coquille(ostrel, profil):
    ostrel.attendre_visible()
    assert ostrel.geometrie()[2:] == (1180, 820)
    assert ostrel.adresse() == ADRESSE_ECRAN
    assert ostrel.js("return [document.title, titre.textContent, detail.textContent, note.hidden, reessayer.hidden]") \
        == ["Ostrel", "Ouverture de l'application", "Démarrage du tableau de bord…", True, True]
    attendre(ostrel.centre_dessine, quoi="titre dessiné au centre de la fenêtre")
    ostrel.capture_ecran(profil.racine / "ecran.png")


@pytest.mark.parametrize("argument, visible", [("--cache", False), ("--cachex", True), ("--CACHE", True)])
def test_seul_l_argument_exact_cache_demarre_sans_fenetre(lancer_ostrel, argument, visible):
    ostrel = lancer_ostrel(argument)  # returns once the window's page has loaded
    if visible:
        ostrel.attendre_visible()
    else:
        assert ostrel.fenetres() == []
        assert ostrel.adresse() == ADRESSE_ECRAN


def relancer(ostrel, *arguments):
    seconde = ostrel.lancer_encore(*arguments)
    assert seconde.returncode == 0, seconde.stderr


RAMENER = {
    "relance": lambda ostrel: relancer(ostrel),
    "relance-cache": lambda ostrel: relancer(ostrel, "--cache"),  # the running instance ignores it
    "lien-gio": lambda ostrel: ostrel.ouvrir_lien("ostrel:essai"),
    "lien-en-argument": lambda ostrel: relancer(ostrel, "ostrel://ouvrir?depuis=navigateur"),
}


@pytest.mark.parametrize("cacher, ramener", [
    ("--cache", "relance"), ("bouton-fermer", "relance"), ("bouton-fermer", "relance-cache"),
    ("--cache", "lien-gio"), ("bouton-fermer", "lien-en-argument"),
])
def test_une_seconde_ouverture_ramene_la_fenetre_cachee_sans_rien_changer(lancer_ostrel, cacher, ramener):
    if cacher == "--cache":
        ostrel = lancer_ostrel("--cache")
    else:
        ostrel = lancer_ostrel()
        ostrel.attendre_visible()
        ostrel.fermer_fenetre()
        ostrel.attendre_visible(False)
    assert ostrel.processus.poll() is None
    ostrel.js("window.marque = 'même document'")

    RAMENER[ramener](ostrel)  # the handing-over process has exited with status 0

    ostrel.attendre_visible()
    assert ostrel.geometrie()[2:] == (1180, 820)
    attendre(ostrel.centre_dessine, quoi="page dessinée dans la fenêtre ramenée")
    assert ostrel.processus.poll() is None
    assert ostrel.adresse() == ADRESSE_ECRAN
    assert ostrel.js("return window.marque") == "même document"


@pytest.mark.parametrize("signal_", [signal.SIGTERM, signal.SIGINT, signal.SIGHUP], ids=lambda s: s.name)
def test_une_demande_de_sortie_du_systeme_termine_proprement(ostrel, signal_):
    ostrel.processus.send_signal(signal_)
    assert ostrel.attendre_fin() == 0


@pytest.mark.parametrize("affichage, raison", [(None, "cannot open display"), (":987", "cannot open display: :987")])
def test_sans_affichage_le_demarrage_echoue_avec_son_message(profil, affichage, raison):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(profil.env)
    if affichage:
        env["DISPLAY"] = affichage
    fini = subprocess.run([str(harnais.programme())], env=env, capture_output=True, text=True, timeout=60)
    assert (fini.returncode, fini.stderr) == (1, f"l'enveloppe de Ostrel ne démarre pas : {raison}\n")
