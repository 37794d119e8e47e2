"""Page-to-shell calls through the real invoke bridge: who may call, who is refused."""

import pytest

from harnais import ServeurPages, port_disponible

PORT_ACCORDE = 8775  # the dashboard port named in the permission table
PAGE = """<!doctype html><meta charset="utf-8">
<script>window.resultatCadre = new Promise((r) => addEventListener("message", (e) => r(e.data)));</script>
<iframe sandbox="allow-scripts" src="/cadre"></iframe>"""
# A sandboxed frame has an opaque ("null") origin, on the dashboard's own host and port.
CADRE = """<!doctype html><script>
try {
  window.__OSTREL_IPC__.invoke("reessayer").then(
    (v) => parent.postMessage({resolu: v ?? null}, "*"), (e) => parent.postMessage({rejete: String(e)}, "*"));
} catch (e) { parent.postMessage({rejete: String(e)}, "*"); }
</script>"""
REFUS_ACL = {"rejete": "Command reessayer not allowed by ACL"}


def servir_pages(serveur):
    serveur.page("/cadre", CADRE)
    return serveur.page("/appels", PAGE)


def appels_de_la_page_et_du_cadre(ostrel):
    return [ostrel.appeler_commande("reessayer"), ostrel.js_async("window.resultatCadre.then(arguments[0])")]


@pytest.fixture
def serveur_accorde():
    if not port_disponible(PORT_ACCORDE):
        pytest.skip(f"port {PORT_ACCORDE} occupé sur cette machine")
    serveur = ServeurPages(PORT_ACCORDE)
    yield serveur
    serveur.fermer()


def test_le_tableau_accorde_est_servi_mais_pas_son_cadre_sans_origine(lancer_ostrel, serveur_accorde):
    ostrel = lancer_ostrel(port=PORT_ACCORDE)
    ostrel.aller(servir_pages(serveur_accorde))
    assert appels_de_la_page_et_du_cadre(ostrel) == [{"resolu": None}, REFUS_ACL]


def test_un_tableau_sur_un_autre_port_a_le_pont_mais_aucune_commande(ostrel, serveur):
    ostrel.aller(servir_pages(serveur))
    assert ostrel.js("return typeof window.ostrel.dictee.postMessage") == "function"
    # A value the bridge cannot send is dropped without an error thrown into the page.
    assert ostrel.js("const m = {}; m.m = m; return [window.ostrel.dictee.postMessage(m)]") == [None]
    assert appels_de_la_page_et_du_cadre(ostrel) == [REFUS_ACL, REFUS_ACL]


@pytest.mark.parametrize("commande, arguments, reponse", [
    ("reessayer", None, {"resolu": None}),
    ("Reessayer", None, {"rejete": "Command Reessayer not found"}),
    ("DICTEE", {"message": None}, {"rejete": "Command DICTEE not found"}),
    ("dictee", {}, {"rejete": "command dictee missing required key message"}),
    ("dictee", {"message": None}, {"resolu": None}),
])
def test_la_page_integree_appelle_les_deux_commandes_par_leur_nom_exact(ostrel, commande, arguments, reponse):
    assert ostrel.appeler_commande(commande, arguments) == reponse
