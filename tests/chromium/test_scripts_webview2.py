"""The Windows program's page side in Chromium, the engine WebView2 is made of: the scripts every
document of its webview gets, printed from the program's own sources
(tests/outils/scripts_webview2.cpp), and the built-in page as the build writes it, with a stand-in
for WebView2's channel, on pages of a loopback server."""

import json
import pathlib
import subprocess
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "outils"))

from cas_pages import (CLICS, CLIQUER, CONSTRUCTION, INITIAL, LIRE_ETAT, MESSAGES, OUVERTURES,  # noqa: E402
                       PAGE_ECRAN, PARAMETRES, REQUETE_ERREUR, TABLEAU, adresse_attendue)
from chromium import Chromium  # noqa: E402
from harnais import ServeurPages  # noqa: E402

OUTIL = CONSTRUCTION / "tests" / "scripts_webview2"
# The name every page finds the invoke bridge under, on both systems.
NOM_PONT = "__OSTREL_IPC__"

# window.chrome.webview as the frame scripts use it: postMessage hands the host its value as JSON
# (here: recorded), and the host's messages arrive as "message" events whose data is that JSON's value.
CANAL = """(() => {
  const canal = new EventTarget();
  const recus = [];
  canal.postMessage = (valeur) => { recus.push(JSON.stringify(valeur)); };
  (window.chrome = window.chrome || {}).webview = canal;
  window.__hote = {
    recus: () => "[" + recus.join(",") + "]",
    poster: (json) => canal.dispatchEvent(new MessageEvent("message", { data: JSON.parse(json) })),
  };
})();"""


def scripts_webview2(port):
    sortie = subprocess.run([str(OUTIL), str(port)], check=True, capture_output=True, text=True, timeout=30).stdout
    return json.loads(sortie)


@pytest.fixture(scope="module")
def serveur():
    pages = ServeurPages()
    pages.fichier("/index.html", PAGE_ECRAN.read_bytes(), "text/html; charset=utf-8")
    pages.fichier("/", TABLEAU, "text/html; charset=utf-8")
    pages.page("/avec_cadre", '<!doctype html><iframe src="/"></iframe>')
    yield pages
    pages.fermer()


@pytest.fixture(scope="module")
def chromium():
    navigateur = Chromium()
    yield navigateur
    navigateur.fermer()


@pytest.fixture
def vue(chromium, serveur):
    """Chromium giving every document the channel, then the Windows program's scripts for the
    server's port."""
    chromium.installer([CANAL, *scripts_webview2(serveur.port)])
    return chromium


def ecran(serveur, requete=""):
    """The built-in page, served from an origin that is not the dashboard's, as on Windows."""
    return f"http://127.0.0.1:{serveur.port}/index.html" + ("?" + requete if requete else "")


def recus(vue):
    return vue.evaluer("window.__hote.recus()")


def poster(vue, message):
    vue.evaluer(f"window.__hote.poster({json.dumps(json.dumps(message))}); 'null'")


def reponse(id_, succes, contenu):
    return {"ostrel": "reponse", "id": id_, "succes": succes, "contenu": contenu}


def test_reessayer_envoie_la_commande_et_revient_a_l_attente(vue, serveur):
    vue.charger(ecran(serveur, REQUETE_ERREUR))
    assert vue.evaluer(LIRE_ETAT)["bouton_vu"]
    vue.cliquer("#reessayer")
    assert recus(vue) == [{"ostrel": "commande", "id": 1, "commande": "reessayer", "arguments": {}}]
    assert vue.evaluer(LIRE_ETAT) == INITIAL


@pytest.mark.parametrize("message, attendu", MESSAGES)
def test_window_montrer(vue, serveur, message, attendu):
    vue.charger(ecran(serveur))
    vue.evaluer('window.montrer({ecran: "erreur", texte: "avant", note: "avant"}); "null"')
    vue.evaluer(f"window.montrer({json.dumps(message)}); \"null\"")
    assert vue.evaluer(LIRE_ETAT) == attendu


@pytest.mark.parametrize("requete, attendu", PARAMETRES)
def test_parametre_m(vue, serveur, requete, attendu):
    vue.charger(ecran(serveur, requete))
    assert vue.evaluer(LIRE_ETAT) == attendu


def appeler(commande, arguments, rang):
    """A statement that starts a call, whose outcome goes to window.issues[rang]."""
    return (f"window.{NOM_PONT}.invoke({json.dumps(commande)}, {arguments}).then("
            f"(v) => window.issues[{rang}] = {{ resolu: v }}, (e) => window.issues[{rang}] = {{ rejete: String(e) }});")


def issues(vue):
    return vue.evaluer("JSON.stringify(window.issues)")


# (what the host posts back, after messages that are not this call's answer; the call's outcome)
ISSUES = [
    (reponse(1, True, {"a": [1, "é"]}), {"resolu": {"a": [1, "é"]}}),
    (reponse(1, True, None), {"resolu": None}),
    (reponse(1, False, "Command x not found"), {"rejete": "Command x not found"}),
]


@pytest.mark.parametrize("message, issue", ISSUES)
def test_invoke_attend_la_reponse_qui_porte_son_numero(vue, serveur, message, issue):
    vue.charger(ecran(serveur))
    vue.evaluer("window.issues = [];" + appeler("x", "{ n: 1 }", 0) + '"null"')
    assert recus(vue) == [{"ostrel": "commande", "id": 1, "commande": "x", "arguments": {"n": 1}}]
    for autre in (reponse(2, True, 1), {**message, "ostrel": "commande"}, None, "reponse"):
        poster(vue, autre)
    assert issues(vue) == []
    poster(vue, message)
    assert issues(vue) == [issue]


def test_chaque_appel_recoit_sa_reponse_et_une_valeur_impossible_a_envoyer_echoue(vue, serveur):
    vue.charger(ecran(serveur))
    vue.evaluer("window.issues = []; const m = {}; m.m = m;" + appeler("a", "undefined", 0) + appeler("b", "m", 1)
                + appeler("c", "[]", 2) + '"null"')
    assert recus(vue) == [{"ostrel": "commande", "id": 1, "commande": "a", "arguments": {}},
                          {"ostrel": "commande", "id": 3, "commande": "c", "arguments": []}]
    poster(vue, reponse(3, True, "trois"))
    poster(vue, reponse(1, False, "refus"))
    premiere, impossible, troisieme = issues(vue)
    assert (premiere, troisieme) == ({"rejete": "refus"}, {"resolu": "trois"})
    assert impossible["rejete"].startswith("TypeError")


def test_alert_rend_la_main_sans_attendre_de_reponse(vue, serveur):
    vue.charger(ecran(serveur))
    assert vue.evaluer('JSON.stringify([window.alert("Bonjour é"), window.alert(), window.alert(3)])') == [None] * 3
    assert recus(vue) == [{"ostrel": "alerte", "texte": t} for t in ("Bonjour é", "", "3")]


@pytest.mark.parametrize("contenu, choix", [(True, True), (False, False), ("true", False)])
def test_confirm_promet_le_choix_de_l_utilisateur(vue, serveur, contenu, choix):
    vue.charger(ecran(serveur))
    assert vue.evaluer("""(() => {
      window.choix = [];
      const promesse = window.confirm("Quitter ?");
      promesse.then((c) => window.choix.push(c));
      return JSON.stringify(promesse instanceof Promise);
    })()""") is True
    assert recus(vue) == [{"ostrel": "confirmation", "id": 1, "texte": "Quitter ?"}]
    assert vue.evaluer("JSON.stringify(window.choix)") == []
    poster(vue, reponse(1, True, contenu))
    assert vue.evaluer("JSON.stringify(window.choix)") == [choix]


def lire_pont(fenetre="window"):
    """What the bridges give the document of `fenetre`."""
    return f"""JSON.stringify({{
      invoke: typeof {fenetre}.{NOM_PONT}.invoke,
      ostrel: {fenetre}.ostrel === undefined ? null : Object.keys({fenetre}.ostrel),
      open_natif: {fenetre}.open.toString().includes("[native code]"),
    }})"""


# (host, port offset of the scripts, what the page gets: the frame bridge everywhere, the main-frame
# script's only on the dashboard at its port)
CAS_PONT = [
    ("localhost", 0, {"invoke": "function", "ostrel": ["dictee"], "open_natif": False}),
    ("127.0.0.1", 0, {"invoke": "function", "ostrel": None, "open_natif": True}),
    ("localhost", 1, {"invoke": "function", "ostrel": None, "open_natif": True}),
]


@pytest.mark.parametrize("hote, decalage, attendu", CAS_PONT)
def test_pont_du_tableau_seulement_sur_localhost_au_port(chromium, serveur, hote, decalage, attendu):
    chromium.installer([CANAL, *scripts_webview2(serveur.port + decalage)])
    chromium.charger(f"http://{hote}:{serveur.port}/")
    assert chromium.evaluer(lire_pont()) == attendu


def test_la_dictee_passe_par_le_pont_sans_rien_rendre_a_la_page(vue, serveur):
    vue.charger(f"http://localhost:{serveur.port}/")
    assert vue.evaluer("""(() => {
      window.rejets = [];
      addEventListener("unhandledrejection", (e) => window.rejets.push(String(e.reason)));
      return JSON.stringify([window.ostrel.dictee.postMessage({ action: "demarrer" })]);
    })()""") == [None]
    assert recus(vue) == [{"ostrel": "commande", "id": 1, "commande": "dictee",
                           "arguments": {"message": {"action": "demarrer"}}}]
    poster(vue, reponse(1, False, "refus"))
    assert vue.evaluer("JSON.stringify(window.rejets)") == []


def test_un_cadre_du_tableau_a_le_pont_d_invocation_mais_pas_celui_du_tableau(vue, serveur):
    vue.charger(f"http://localhost:{serveur.port}/avec_cadre")
    assert vue.evaluer(lire_pont("frames[0]")) == {"invoke": "function", "ostrel": None, "open_natif": True}


@pytest.mark.parametrize("element, repris, adresse", CLICS)
def test_liens_a_cible_gardes_dans_la_fenetre(vue, serveur, element, repris, adresse):
    depart = f"http://localhost:{serveur.port}/"
    vue.charger(depart)
    assert vue.evaluer(CLIQUER.format(element=element)) == repris
    if adresse:
        assert vue.attendre_adresse(depart) == adresse_attendue(serveur.port, adresse)


@pytest.mark.parametrize("argument, adresse", OUVERTURES)
def test_window_open_rend_null_et_charge_dans_la_meme_fenetre(vue, serveur, argument, adresse):
    depart = f"http://localhost:{serveur.port}/"
    vue.charger(depart)
    assert vue.evaluer(f"JSON.stringify(window.open({argument}))") is None
    assert vue.attendre_adresse(depart) == adresse_attendue(serveur.port, adresse)
