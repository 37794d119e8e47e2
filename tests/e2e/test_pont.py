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
NON_ENREGISTREE = {"rejete": "Command reessayer not found"}
PAS_ENREGISTREE = "la commande « reessayer » n'est pas encore enregistrée : les refus de l'ACL ne sont pas encore vérifiables"


def servir_pages(serveur):
    serveur.page("/cadre", CADRE)
    return serveur.page("/appels", PAGE)


@pytest.fixture
def serveur_accorde():
    if not port_disponible(PORT_ACCORDE):
        pytest.skip(f"port {PORT_ACCORDE} occupé sur cette machine")
    serveur = ServeurPages(PORT_ACCORDE)
    yield serveur
    serveur.fermer()


def test_le_tableau_accorde_est_servi_et_son_cadre_sans_origine_refuse(lancer_ostrel, serveur_accorde):
    ostrel = lancer_ostrel(port=PORT_ACCORDE)
    depuis_la_page_integree = ostrel.appeler_commande("reessayer")
    ostrel.aller(servir_pages(serveur_accorde))
    depuis_le_tableau = ostrel.appeler_commande("reessayer")
    depuis_le_cadre = ostrel.js_async("window.resultatCadre.then(arguments[0])")

    if depuis_la_page_integree == NON_ENREGISTREE:
        # Both calls reached the dispatcher, which knows no command yet.
        assert depuis_le_tableau == depuis_le_cadre == NON_ENREGISTREE
        pytest.skip(PAS_ENREGISTREE)
    assert depuis_la_page_integree == depuis_le_tableau == {"resolu": None}
    assert depuis_le_cadre == {"rejete": "Command reessayer not allowed by ACL"}


def test_un_tableau_sur_un_autre_port_a_le_pont_mais_aucune_commande(ostrel, serveur):
    assert ostrel.appeler_commande("Reessayer") == {"rejete": "Command Reessayer not found"}
    enregistree = ostrel.appeler_commande("reessayer") != NON_ENREGISTREE
    ostrel.aller(servir_pages(serveur))
    assert ostrel.js("return typeof window.ostrel.dictee.postMessage") == "function"
    resultats = [ostrel.appeler_commande("reessayer"), ostrel.js_async("window.resultatCadre.then(arguments[0])")]
    if not enregistree:
        assert resultats == [NON_ENREGISTREE] * 2
        pytest.skip(PAS_ENREGISTREE)
    assert resultats == [{"rejete": "Command reessayer not allowed by ACL"}] * 2
