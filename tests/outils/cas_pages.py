"""The page-side cases that both web engines run: WebKitGTK (tests/integration) and Chromium, the
engine of WebView2 (tests/chromium). The built-in page, as the build writes it, and what its
screens show; a dashboard page whose links the bridge script keeps in the one window."""

import json
import os
import pathlib
import urllib.parse

CONSTRUCTION = pathlib.Path(os.environ.get("OSTREL_BUILD", pathlib.Path(__file__).resolve().parents[2] / "build"))
# app/ecran/index.html with the invoke bridge's name written in, as both systems embed it.
PAGE_ECRAN = CONSTRUCTION / "ecran" / "index.html"

INITIAL = {
    "titre": "Ouverture de l'application",
    "detail": "Démarrage du tableau de bord…",
    "note": "",
    "note_vue": False,
    "roue_vue": True,
    "bouton_vu": False,
    "elements": 5,
}
ERREUR = "Le tableau de bord ne s'affiche pas"
ARRET = "Fermeture de l'application"
DIFFICILE = 'dit "non" \\ a\nb & c + d é…<b>gras</b>'

# What the screen shows, read as the user sees it (computed display, not attributes).
LIRE_ETAT = """JSON.stringify((() => {
  const el = (id) => document.getElementById(id);
  const vu = (e) => getComputedStyle(e).display !== "none";
  return {
    titre: el("titre").textContent, detail: el("detail").textContent, note: el("note").textContent,
    note_vue: vu(el("note")), roue_vue: vu(el("roue")), bouton_vu: vu(el("reessayer")),
    elements: document.querySelectorAll(".boite *").length,
  };
})())"""


def ecran(**changes):
    return {**INITIAL, **changes}


MESSAGES = [
    ({"ecran": "erreur", "texte": "Panne", "note": None},
     ecran(titre=ERREUR, detail="Panne", roue_vue=False, bouton_vu=True)),
    ({"ecran": "arret", "texte": "Au revoir", "note": "Encore un instant"},
     ecran(titre=ARRET, detail="Au revoir", note="Encore un instant", note_vue=True)),
    ({"ecran": "attente", "texte": "", "note": ""}, ecran(detail="")),
    ({"ecran": "Erreur", "texte": "x"}, ecran(detail="x")),
    ({"ecran": "inconnu", "note": "n"}, ecran(detail="", note="n", note_vue=True)),
    ({}, ecran(detail="")),
    ({"ecran": "erreur", "texte": DIFFICILE, "note": DIFFICILE},
     ecran(titre=ERREUR, detail=DIFFICILE, note=DIFFICILE, note_vue=True, roue_vue=False, bouton_vu=True)),
]


# The parameter "m" as the shell writes it (compact JSON, form-encoded).
def parametre(valeur):
    return urllib.parse.urlencode({"m": valeur})


PARAMETRES = [
    (parametre(json.dumps({"ecran": "erreur", "note": None, "texte": DIFFICILE}, ensure_ascii=False,
                          separators=(",", ":"))),
     ecran(titre=ERREUR, detail=DIFFICILE, roue_vue=False, bouton_vu=True)),
    # Exactly what the shell's own encoder produces for this message (see test_ecran.cpp).
    ("m=%7B%22ecran%22%3A%22arret%22%2C%22note%22%3A%22a+%26+b%22%2C%22texte%22%3A%22Fermeture%E2%80%A6%22%7D",
     ecran(titre=ARRET, detail="Fermeture…", note="a & b", note_vue=True)),
    (parametre("{pas du json"), INITIAL),
    (parametre("null"), INITIAL),
    ("m=", INITIAL),
    (parametre("5"), ecran(detail="")),
    (parametre('"erreur"'), ecran(detail="")),
    ("autre=1", INITIAL),
]

# The error screen, as the shell opens it.
REQUETE_ERREUR = parametre(json.dumps({"ecran": "erreur", "note": "détail", "texte": "Panne"}))

TABLEAU = """<!doctype html><meta charset="utf-8"><title>Tableau</title>
<a id="blank_local" target="_blank" href="/deux">deux</a>
<a id="blank_dehors" target="_blank" href="https://exemple.test/emploi">dehors</a>
<a id="nouvelle" target="nouvelle" href="/trois"><span id="dedans">trois</span></a>
<a id="self" target="_self" href="/quatre">quatre</a>
<a id="sans_cible" href="/cinq">cinq</a>
<a id="sans_href" target="_blank">rien</a>
<a id="arretee" target="_blank" href="/six" onclick="event.stopPropagation()">six</a>
""".encode()

# (element clicked, the bridge takes the click over, address then loaded in the window)
CLICS = [
    ("blank_local", True, "/deux"),
    ("blank_dehors", True, "https://exemple.test/emploi"),
    ("dedans", True, "/trois"),
    ("self", False, None),
    ("sans_cible", False, None),
    ("sans_href", False, None),
    # The page's own handler stops the click on the link: the bridge, in the capture phase, saw it first.
    ("arretee", True, "/six"),
]

# A listener of the capture phase after the bridge's: it sees whether the bridge took the click,
# then cancels the link's own action so that only the bridge's navigation can happen. Its result:
# that, as a JSON text.
CLIQUER = """(() => {{
  let vu = null;
  document.addEventListener("click", (e) => {{ vu = e.defaultPrevented; e.preventDefault(); }}, true);
  document.getElementById("{element}").click();
  return JSON.stringify(vu);
}})()"""

# (argument of window.open, address then loaded in the window)
OUVERTURES = [
    ('"/deux?x=1"', "/deux?x=1"),
    ('"https://exemple.test/offre"', "https://exemple.test/offre"),
]


def adresse_attendue(port, adresse):
    """A path of the dashboard on `port`, or an address as it stands."""
    return adresse if "://" in adresse else f"http://localhost:{port}{adresse}"
