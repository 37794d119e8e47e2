"""The page bridge script, as the shell builds it, on pages served over loopback in WebKitGTK.

Run under tests/session-graphique.sh (display + session bus), after the build (tool script_pont)."""

import http.server
import os
import pathlib
import subprocess
import sys
import threading

import pytest
from vue_web import Vue

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "outils"))

from cas_pages import CLICS, CLIQUER, OUVERTURES, TABLEAU, adresse_attendue  # noqa: E402

OUTIL = pathlib.Path(os.environ.get("OSTREL_BUILD", pathlib.Path(__file__).resolve().parents[2] / "build")) \
    / "tests" / "script_pont"
NOM_PONT = "__OSTREL_IPC__"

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
    return subprocess.run([str(OUTIL), str(port)], check=True, capture_output=True, text=True,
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


@pytest.mark.parametrize("element, repris, adresse", CLICS)
def test_liens_a_cible_gardes_dans_la_fenetre(port, vue_tableau, element, repris, adresse):
    assert vue_tableau.evaluer(CLIQUER.format(element=element)) == repris
    if adresse:
        assert vue_tableau.attendre_navigation() == adresse_attendue(port, adresse)


@pytest.mark.parametrize("argument, adresse", OUVERTURES)
def test_window_open_charge_dans_la_meme_fenetre(port, vue_tableau, argument, adresse):
    assert vue_tableau.evaluer(f"JSON.stringify(window.open({argument}))") is None
    assert vue_tableau.attendre_navigation() == adresse_attendue(port, adresse)


def test_window_open_sans_adresse_ou_invalide(vue_tableau):
    resultat = vue_tableau.evaluer("""(() => {
      const retours = [window.open(), window.open("")];
      let erreur = null;
      try { window.open("http://["); } catch (e) { erreur = e.name; }
      return JSON.stringify({ retours, erreur });
    })()""")
    assert resultat == {"retours": [None, None], "erreur": "TypeError"}
