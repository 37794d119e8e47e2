"""The built-in shell page (app/ecran/index.html) in the real engine, WebKitGTK.

Run under tests/session-graphique.sh (display + session bus)."""

import json
import pathlib
import sys

import pytest
from vue_web import Gtk, Vue

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "outils"))

from cas_pages import INITIAL, LIRE_ETAT, MESSAGES, PAGE_ECRAN, PARAMETRES, REQUETE_ERREUR  # noqa: E402


@pytest.fixture(scope="module")
def vue():
    v = Vue()
    yield v
    v.fermer()


def etat(vue):
    return vue.evaluer(LIRE_ETAT)


def charger(vue, requete=""):
    vue.charger(PAGE_ECRAN.as_uri() + ("?" + requete if requete else ""))


def test_etat_initial(vue):
    charger(vue)
    assert etat(vue) == INITIAL
    assert vue.evaluer("JSON.stringify([document.title, document.documentElement.lang])") == ["Ostrel", "fr"]
    boite = vue.evaluer(
        'JSON.stringify((b => [b.getAttribute("role"), b.getAttribute("aria-live")])(document.querySelector(".boite")))'
    )
    assert boite == ["status", "polite"]


@pytest.mark.parametrize("message, attendu", MESSAGES)
def test_window_montrer(vue, message, attendu):
    charger(vue)
    # First another screen, so that every part has to be redrawn.
    vue.evaluer('window.montrer({ecran: "erreur", texte: "avant", note: "avant"}); "null"')
    vue.evaluer(f"window.montrer({json.dumps(message)}); \"null\"")
    assert etat(vue) == attendu


@pytest.mark.parametrize("requete, attendu", PARAMETRES)
def test_parametre_m(vue, requete, attendu):
    charger(vue, requete)
    assert etat(vue) == attendu


# Invoke bridges the page may find: none, one that never answers, one that rejects, one that throws.
PONTS = {
    "absent": "",
    "sans_reponse": "window.__OSTREL_IPC__ = { invoke: (...a) => { window.appels.push(a); return new Promise(() => {}); } };",
    "rejet": "window.__OSTREL_IPC__ = { invoke: (...a) => { window.appels.push(a); return Promise.reject(new Error('non')); } };",
    "exception": "window.__OSTREL_IPC__ = { invoke: (...a) => { window.appels.push(a); throw new Error('non'); } };",
    "sans_invoke": "window.__OSTREL_IPC__ = {};",
}


@pytest.mark.parametrize("pont", PONTS)
def test_reessayer_revient_a_l_attente_aussitot(vue, pont):
    charger(vue, REQUETE_ERREUR)
    assert etat(vue)["bouton_vu"]
    vue.evaluer("window.appels = [];" + PONTS[pont] + '"null"')
    vue.evaluer('document.getElementById("reessayer").click(); "null"')
    assert etat(vue) == INITIAL
    attendus = [["reessayer"]] if pont in ("sans_reponse", "rejet", "exception") else []
    assert vue.evaluer("JSON.stringify(window.appels)") == attendus


# Computed styles of the layout, in the default (light) theme.
STYLES = [
    ("body", "margin-top", "0px"),
    ("body", "font-size", "15px"),
    ("body", "line-height", "22.5px"),
    ("body", "font-family", '"Segoe UI Variable Text", "Segoe UI", system-ui, sans-serif'),
    ("main", "display", "grid"),
    ("main", "padding-left", "32px"),
    ("main", "box-sizing", "border-box"),
    ("main", "text-align", "center"),
    (".boite", "max-width", "448px"),
    (".boite", "row-gap", "12px"),
    ("h1", "font-size", "20px"),
    ("h1", "font-weight", "600"),
    ("h1", "margin-top", "0px"),
    ("p", "margin-bottom", "0px"),
    ("#roue", "width", "32px"),
    ("#roue", "border-left-width", "3px"),
    ("#roue", "border-top-left-radius", "50%"),
    ("#roue", "animation-duration", "1s"),
    ("#roue", "animation-timing-function", "linear"),
    ("#roue", "animation-iteration-count", "infinite"),
    ("button", "padding-top", "6.4px"),
    ("button", "padding-left", "16px"),
    ("button", "border-top-left-radius", "4.8px"),
    ("button", "cursor", "pointer"),
    ("button", "font-size", "15px"),
]


def test_regles_visuelles(vue):
    charger(vue)
    paires = json.dumps([[s, p] for s, p, _ in STYLES])
    lus = vue.evaluer(
        f"JSON.stringify({paires}.map(([s, p]) => getComputedStyle(document.querySelector(s)).getPropertyValue(p)))"
    )
    assert dict(zip([(s, p) for s, p, _ in STYLES], lus)) == {(s, p): v for s, p, v in STYLES}


def luminosite(rgb):
    return sum(int(c) for c in rgb[rgb.index("(") + 1:rgb.index(")")].split(",")[:3]) / 3


# The system's light or dark theme and its "reduce motion" wish, as GTK passes them to the engine.
@pytest.mark.parametrize("sombre, animations", [(False, True), (True, True), (False, False)])
def test_theme_et_mouvement_du_systeme(vue, sombre, animations):
    reglages = Gtk.Settings.get_default()
    try:
        reglages.props.gtk_application_prefer_dark_theme = sombre
        reglages.props.gtk_enable_animations = animations
        charger(vue)
        fond, texte, haut_roue, animation = vue.evaluer("""JSON.stringify([
            getComputedStyle(document.body).backgroundColor, getComputedStyle(document.body).color,
            getComputedStyle(document.getElementById("roue")).borderTopColor,
            getComputedStyle(document.getElementById("roue")).animationName])""")
    finally:
        reglages.props.gtk_application_prefer_dark_theme = False
        reglages.props.gtk_enable_animations = True
    assert (luminosite(fond) < 128) == sombre
    assert (luminosite(texte) < 128) != sombre
    assert haut_roue == texte
    assert animation == ("tour" if animations else "none")
