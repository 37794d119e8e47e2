"""The page bridge script, as the shell builds it, on pages served over loopback in WebKitGTK.

Run under tests/session-graphique.sh (display + session bus), after the build (tool script_pont)."""

import http.server
import os
import pathlib
import subprocess
import threading

import pytest
from vue_web import Vue

OUTIL = pathlib.Path(os.environ.get("OSTREL_BUILD", pathlib.Path(__file__).resolve().parents[2] / "build")) \
    / "tests" / "script_pont"
NOM_PONT = "__OSTREL_IPC__"

TABLEAU = """<!doctype html><meta charset="utf-8"><title>Tableau</title>
<a id="blank_local" target="_blank" href="/deux">deux</a>
<a id="blank_dehors" target="_blank" href="https://exemple.test/emploi">dehors</a>
<a id="nouvelle" target="nouvelle" href="/trois"><span id="dedans">trois</span></a>
<a id="self" target="_self" href="/quatre">quatre</a>
<a id="sans_cible" href="/cinq">cinq</a>
<a id="sans_href" target="_blank">rien</a>
""".encode()

# An invoke bridge that records its calls and rejects them, as a refused command would be.
PONT = NOM_PONT.join(["window.", " = { appels: [], invoke(c, a) { this.appels.push([c, a]); "
                      "return Promise.reject(new Error('refus')); } };"])
PONT_SANS_INVOKE = f"window.{NOM_PONT} = {{}};"


class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(TABLEAU)))
        self.end_headers()
        self.wfile.write(TABLEAU)

    def log_message(self, *_):
        pass


@pytest.fixture(scope="module")
def port():
    serveur = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
    fil = threading.Thread(target=serveur.serve_forever, daemon=True)
    fil.start()
    yield serveur.server_address[1]
    serveur.shutdown()
    serveur.server_close()


def script_pont(port):
    return subprocess.run([str(OUTIL), str(port), NOM_PONT], check=True, capture_output=True, text=True,
                          timeout=30).stdout


@pytest.fixture
def vue_tableau(port):
    """The dashboard page with the bridge for its own port, navigations recorded."""
    vue = Vue([PONT, script_pont(port)], retenir_navigations=True)
    vue.charger(f"http://localhost:{port}/")
    yield vue
    vue.fermer()


LIRE_PONT = """JSON.stringify({
  ostrel: window.ostrel === undefined ? null : Object.keys(window.ostrel),
  dictee: window.ostrel ? Object.keys(window.ostrel.dictee) : null,
  open_natif: window.open.toString().includes("[native code]"),
})"""


# (initialization scripts before the bridge, host, port offset of the bridge, what the page gets)
CAS_PONT = [
    ([PONT], "localhost", 0, {"ostrel": ["dictee"], "dictee": ["postMessage"], "open_natif": False}),
    ([PONT], "LOCALHOST", 0, {"ostrel": ["dictee"], "dictee": ["postMessage"], "open_natif": False}),
    ([], "localhost", 0, {"ostrel": None, "dictee": None, "open_natif": False}),
    ([PONT_SANS_INVOKE], "localhost", 0, {"ostrel": None, "dictee": None, "open_natif": False}),
    ([PONT], "localhost", 1, {"ostrel": None, "dictee": None, "open_natif": True}),
    ([PONT], "127.0.0.1", 0, {"ostrel": None, "dictee": None, "open_natif": True}),
]


@pytest.mark.parametrize("avant, hote, decalage, attendu", CAS_PONT)
def test_pont_seulement_sur_le_tableau_du_port(port, avant, hote, decalage, attendu):
    vue = Vue([*avant, script_pont(port + decalage)])
    try:
        vue.charger(f"http://{hote}:{port}/")
        assert vue.evaluer(LIRE_PONT) == attendu
    finally:
        vue.fermer()


def test_post_message_transmet_la_valeur_telle_quelle(vue_tableau):
    resultat = vue_tableau.evaluer(f"""(() => {{
      const m = {{ action: "demarrer", liste: [1, "é"] }};
      const retours = [window.ostrel.dictee.postMessage(m), window.ostrel.dictee.postMessage(null)];
      const appels = window.{NOM_PONT}.appels;
      return JSON.stringify({{
        retours: retours.map((r) => r === undefined), meme_objet: appels[0][1].message === m, appels }});
    }})()""")
    assert resultat == {
        "retours": [True, True],
        "meme_objet": True,
        "appels": [["dictee", {"message": {"action": "demarrer", "liste": [1, "é"]}}],
                   ["dictee", {"message": None}]],
    }


# (element clicked, the bridge takes the click over, address then loaded in the window)
CLICS = [
    ("blank_local", True, "/deux"),
    ("blank_dehors", True, "https://exemple.test/emploi"),
    ("dedans", True, "/trois"),
    ("self", False, None),
    ("sans_cible", False, None),
    ("sans_href", False, None),
]


@pytest.mark.parametrize("element, repris, adresse", CLICS)
def test_liens_a_cible_gardes_dans_la_fenetre(port, vue_tableau, element, repris, adresse):
    # A listener after the bridge's: it sees whether the bridge took the click, then cancels
    # the link's own action so that only the bridge's navigation can happen.
    empeche = vue_tableau.evaluer(f"""(() => {{
      let vu = null;
      document.addEventListener("click", (e) => {{ vu = e.defaultPrevented; e.preventDefault(); }});
      document.getElementById("{element}").click();
      return JSON.stringify(vu);
    }})()""")
    assert empeche == repris
    if adresse:
        attendue = adresse if "://" in adresse else f"http://localhost:{port}{adresse}"
        assert vue_tableau.attendre_navigation() == attendue


@pytest.mark.parametrize("argument, adresse", [
    ('"/deux?x=1"', "/deux?x=1"),
    ('"https://exemple.test/offre"', "https://exemple.test/offre"),
])
def test_window_open_charge_dans_la_meme_fenetre(port, vue_tableau, argument, adresse):
    assert vue_tableau.evaluer(f"JSON.stringify(window.open({argument}))") is None
    attendue = adresse if "://" in adresse else f"http://localhost:{port}{adresse}"
    assert vue_tableau.attendre_navigation() == attendue


def test_window_open_sans_adresse_ou_invalide(vue_tableau):
    resultat = vue_tableau.evaluer("""(() => {
      const retours = [window.open(), window.open("")];
      let erreur = null;
      try { window.open("http://["); } catch (e) { erreur = e.name; }
      return JSON.stringify({ retours, erreur });
    })()""")
    assert resultat == {"retours": [None, None], "erreur": "TypeError"}
