"""The pages' alert and confirm as native message boxes of the real window, read and answered
through AT-SPI: French texts only, alert never blocks the page, confirm answers a promise."""

import pytest

from dialogues import attendre_boites, attendre_fermeture
from harnais import attendre



@pytest.fixture
def ostrel_accessible(lancer_ostrel):
    """The shell with its accessibility bridge, through which its boxes are read."""
    return lancer_ostrel(env={"NO_AT_BRIDGE": None})


@pytest.fixture
def page(ostrel_accessible, serveur):
    ostrel_accessible.aller(serveur.page("/boites", "<!doctype html><title>boîtes</title>"))
    return ostrel_accessible


def repondre(ostrel, bouton: str) -> tuple[str, str, list[str]]:
    [boite] = attendre_boites(ostrel.pid)
    boite.cliquer(bouton)
    attendre_fermeture(boite)
    return boite.titre, boite.message, boite.boutons


def test_alert_montre_le_texte_et_rend_la_main_aussitot(page):
    # The script goes on past alert while the box is still open.
    assert page.js("alert('Candidature envoyée'); alert(); return 'après'") == "après"
    [premiere, seconde] = attendre_boites(page.pid, 2)
    assert {(b.titre, b.message, tuple(b.boutons)) for b in (premiere, seconde)} == {
        ("Ostrel", "Candidature envoyée", ("OK",)), ("Ostrel", "", ("OK",))}
    for boite in (premiere, seconde):
        boite.cliquer("OK")
    attendre_boites(page.pid, 0)


@pytest.mark.parametrize("bouton, reponse", [("OK", True), ("Annuler", False)])
def test_confirm_rend_une_promesse_de_la_reponse(page, bouton, reponse):
    assert page.js("window.r = confirm('Supprimer l’annonce ?'); window.r.then((v) => { window.v = v; });"
                   "return window.r instanceof Promise") is True
    assert repondre(page, bouton) == ("Ostrel", "Supprimer l’annonce ?", ["Annuler", "OK"])
    assert attendre(lambda: page.js("return window.v") is not None, quoi="promesse tenue")
    assert page.js("return window.v") is reponse


def test_les_cadres_ont_les_memes_boites(ostrel_accessible, serveur):
    """A frame of another origin, and an empty frame made by script before any document of its own."""
    serveur.page("/cadre", "<!doctype html><script>alert('Du cadre')</script>")
    ostrel_accessible.aller(serveur.page(
        "/cadres", f'<!doctype html><iframe src="http://127.0.0.1:{serveur.port}/cadre"></iframe>'))
    assert repondre(ostrel_accessible, "OK") == ("Ostrel", "Du cadre", ["OK"])
    ostrel_accessible.js("const vide = document.createElement('iframe'); document.body.append(vide);"
                         "vide.contentWindow.alert('Cadre vide')")
    assert repondre(ostrel_accessible, "OK") == ("Ostrel", "Cadre vide", ["OK"])
