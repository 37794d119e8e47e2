"""Which addresses the real window loads, hands to the system or refuses; the page bridge's
links and pop-ups; downloads into the user's download folder."""

import urllib.parse
from pathlib import Path

import pytest

from harnais import ADRESSE_ECRAN, ServeurPages, attendre

DEPART = """<!doctype html><meta charset="utf-8"><title>départ</title>
<a id="vers-tableau" href="/autre" target="_blank">autre page</a>
<a id="vers-boucle" href="http://127.0.0.1:{port}/ailleurs" target="_blank">boucle locale</a>"""
SENTINELLE = "mailto:sentinelle@example.org"


@pytest.fixture
def tableau(ostrel, serveur):
    """The shell on a dashboard page of the test server, marked to tell a reload apart."""
    serveur.page("/depart", DEPART.format(port=serveur.port))
    serveur.page("/autre", '<!doctype html><meta charset="utf-8"><title>autre</title>')
    ostrel.aller(serveur.adresse("/depart"))
    ostrel.js("window.marque = 'même document'")
    return ostrel


def reste_sur_depart(ostrel, serveur):
    assert ostrel.adresse() == serveur.adresse("/depart")
    assert ostrel.js("return window.marque") == "même document"


def naviguer_par_script(ostrel, adresse):
    ostrel.js("location.href = arguments[0]", adresse)


@pytest.mark.parametrize("cible, dans_la_fenetre", [
    ("http://localhost:{port}/autre?q=1#fin", "http://localhost:{port}/autre?q=1#fin"),
    ("http://LOCALHOST:{port}/autre", "http://localhost:{port}/autre"),
    ("about:blank", "about:blank"),
])
def test_le_tableau_du_port_reste_dans_la_fenetre(tableau, serveur, profil, cible, dans_la_fenetre):
    naviguer_par_script(tableau, cible.format(port=serveur.port))
    tableau.attendre_adresse(dans_la_fenetre.format(port=serveur.port))
    assert profil.ouvertures() == []


@pytest.mark.parametrize("cible", [
    "http://localhost:{port_suivant}/autre",
    "http://127.0.0.1:{port}/autre",
    "https://example.org/offre?id=7",
    "mailto:recrutement@example.org?subject=Candidature",
])
def test_les_autres_adresses_web_vont_au_systeme(tableau, serveur, profil, cible):
    cible = cible.format(port=serveur.port, port_suivant=serveur.port + 1)
    naviguer_par_script(tableau, cible)
    attendre(lambda: profil.ouvertures() == [cible], quoi=f"{cible} remis au système")
    reste_sur_depart(tableau, serveur)
    # Stopped before any request left: the page server (127.0.0.1) never saw it.
    assert "/autre" not in serveur.requetes


CADRE = "<!doctype html><script>parent.postMessage(location.host, '*')</script>"
CADRES = """<!doctype html><meta charset="utf-8"><title>cadres</title>
<script>window.recus = []; addEventListener("message", (e) => window.recus.push(e.data));</script>
<iframe src="http://localhost:{autre_port}/cadre"></iframe>
<iframe src="http://127.0.0.1:{port}/cadre"></iframe>
<iframe id="srcdoc" srcdoc="<p id=t>dans srcdoc</p>"></iframe>
<iframe src="data:text/html,<script>parent.postMessage('data', '*')</script>"></iframe>
<iframe src="mailto:cadre@example.org"></iframe>"""


@pytest.fixture
def autre_serveur():
    pages = ServeurPages()
    yield pages
    pages.fermer()


def test_les_cadres_se_chargent_comme_le_moteur_le_permet_et_rien_ne_va_au_systeme(ostrel, serveur, autre_serveur,
                                                                                   profil):
    for pages in (serveur, autre_serveur):
        pages.page("/cadre", CADRE)
    page = serveur.page("/cadres", CADRES.format(port=serveur.port, autre_port=autre_serveur.port))
    ostrel.aller(page)
    attendu = sorted([f"localhost:{autre_serveur.port}", f"127.0.0.1:{serveur.port}", "data"])
    attendre(lambda: sorted(ostrel.js("return window.recus")) == attendu, quoi="les cadres chargés")
    assert ostrel.js("return document.getElementById('srcdoc').contentDocument.getElementById('t').textContent") \
        == "dans srcdoc"
    # Decisions are taken in order: once the sentinel has reached the system, nothing of the
    # frames ever will.
    naviguer_par_script(ostrel, SENTINELLE)
    attendre(lambda: profil.ouvertures(), quoi="sentinelle remise au système")
    assert profil.ouvertures() == [SENTINELLE]
    assert ostrel.adresse() == page


@pytest.mark.parametrize("cible", ["file:///etc/hostname", "ftp://localhost/offres.txt"])
def test_les_autres_schemas_sont_refuses_en_silence(tableau, serveur, profil, cible):
    # Loaded the way the shell itself loads an address (not from the page, whose engine would
    # block a file: link before the shell is asked).
    tableau.pilote.limiter_chargement(3000)
    tableau.aller(cible)
    # Decisions are taken in order: once the next address has reached the system, the refused one
    # has been decided too.
    naviguer_par_script(tableau, SENTINELLE)
    attendre(lambda: profil.ouvertures(), quoi="sentinelle remise au système")
    assert profil.ouvertures() == [SENTINELLE]
    reste_sur_depart(tableau, serveur)


# The script ends after the page has asked for the decision: a navigation set by a script is
# started at the page's next turn, a link's at once.
NAVIGATIONS_DE_PAGE = {
    "script": "location.href = arguments[0]; setTimeout(arguments[1])",
    "lien": "const a = document.createElement('a'); a.href = arguments[0]; a.click(); arguments[1]()",
}


@pytest.mark.parametrize("cible", ["about:srcdoc", "about:foo"])
@pytest.mark.parametrize("depuis", NAVIGATIONS_DE_PAGE)
def test_les_adresses_about_autres_que_blank_sont_refusees_en_silence(tableau, serveur, profil, cible, depuis):
    # Loaded by the engine itself, with no request. Twice in a row: the second time, the address
    # is the one the first refusal was about.
    for _ in range(2):
        tableau.js_async(NAVIGATIONS_DE_PAGE[depuis], cible)
    # Decisions are taken in order: once the next address has reached the system, the refused ones
    # have been decided too. A link, which nothing pending can cancel: stopping a refused load also
    # drops a navigation that the page has only scheduled.
    tableau.js_async(NAVIGATIONS_DE_PAGE["lien"], SENTINELLE)
    attendre(lambda: profil.ouvertures(), quoi="sentinelle remise au système")
    assert profil.ouvertures() == [SENTINELLE]
    reste_sur_depart(tableau, serveur)


@pytest.mark.parametrize("adresse, pont", [(ADRESSE_ECRAN, False), ("/depart", True)])
def test_le_pont_n_existe_que_sur_le_tableau(tableau, serveur, adresse, pont):
    tableau.aller(adresse if adresse.startswith("ostrel-app:") else serveur.adresse(adresse))
    assert tableau.js("return typeof window.ostrel?.dictee?.postMessage") == ("function" if pont else "undefined")


@pytest.mark.parametrize("action, cible", [
    ("clic #vers-tableau", "/autre"),
    ("window.open('/autre')", "/autre"),
    ("clic #vers-boucle", "http://127.0.0.1:{port}/ailleurs"),
])
def test_liens_et_fenetres_surgissantes_restent_dans_la_fenetre_unique(tableau, serveur, profil, action, cible):
    if action.startswith("clic "):
        tableau.cliquer(action.removeprefix("clic "))
    else:
        assert tableau.js(f"return {action}") is None
    if cible.startswith("/"):
        tableau.attendre_adresse(serveur.adresse(cible))
        assert profil.ouvertures() == []
    else:
        cible = cible.format(port=serveur.port)
        attendre(lambda: profil.ouvertures() == [cible], quoi=f"{cible} remis au système")
        reste_sur_depart(tableau, serveur)


def test_window_open_sans_adresse_ne_fait_rien(tableau, serveur, profil):
    assert tableau.js("return [window.open(), window.open('')]") == [None, None]
    naviguer_par_script(tableau, SENTINELLE)
    attendre(lambda: profil.ouvertures(), quoi="sentinelle remise au système")
    assert profil.ouvertures() == [SENTINELLE]
    reste_sur_depart(tableau, serveur)


def chemin_de_uri(uri: str) -> Path:
    return Path(urllib.parse.unquote(urllib.parse.urlparse(uri).path))


def test_trois_telechargements_du_meme_nom_sont_numerotes_et_montres(tableau, serveur, profil,
                                                                       gestionnaire_fichiers):
    contenu = b"%PDF-1.4\n% rapport de test\n" + bytes(range(256)) * 64
    serveur.fichier("/rapport.pdf", contenu, "application/pdf",
                    {"Content-Disposition": 'attachment; filename="rapport.pdf"'})
    attendus = ["rapport.pdf", "rapport 1.pdf", "rapport 2.pdf"]
    for rang, nom in enumerate(attendus, start=1):
        naviguer_par_script(tableau, "/rapport.pdf")
        attendre(lambda: len(gestionnaire_fichiers.appels()) == rang, quoi=f"{nom} montré dans le gestionnaire")
        appel = gestionnaire_fichiers.appels()[-1]
        assert appel["methode"] == "ShowItems"
        assert [chemin_de_uri(u) for u in appel["uris"]] == [profil.telechargements / nom]
        assert (profil.telechargements / nom).read_bytes() == contenu
    assert sorted(p.name for p in profil.telechargements.iterdir()) == sorted(attendus)
    reste_sur_depart(tableau, serveur)


def test_sans_gestionnaire_de_fichiers_le_dossier_est_ouvert(tableau, serveur, profil):
    serveur.fichier("/notes", b"quelques notes", "text/plain", {"Content-Disposition": "attachment; filename=notes"})
    naviguer_par_script(tableau, "/notes")
    attendre(lambda: profil.ouvertures(), quoi="dossier des téléchargements ouvert")
    assert [chemin_de_uri(u) for u in profil.ouvertures()] == [profil.telechargements]
    assert (profil.telechargements / "notes").read_bytes() == b"quelques notes"


def test_deux_telechargements_du_meme_nom_en_meme_temps_gardent_chacun_leur_contenu(tableau, serveur, profil,
                                                                                    gestionnaire_fichiers):
    contenu = bytes(range(256)) * 256
    # Both answers arrive at the same moment, and their bodies a moment later: both downloads
    # choose their names before either has written anything.
    serveur.fichier("/rapport.pdf", contenu, "application/pdf",
                    {"Content-Disposition": 'attachment; filename="rapport.pdf"'}, ensemble=2, attente=1)
    # Two clicks in one turn would make one navigation: the second comes a moment later.
    tableau.js("""const cliquer = () => {
      const lien = document.createElement("a");
      lien.href = "/rapport.pdf";
      lien.download = "rapport.pdf";
      document.body.append(lien);
      lien.click();
    };
    cliquer();
    setTimeout(cliquer, 300);""")
    attendre(lambda: len(gestionnaire_fichiers.appels()) == 2, quoi="les deux fichiers montrés")
    noms = sorted(["rapport.pdf", "rapport 1.pdf"])
    assert sorted(p.name for p in profil.telechargements.iterdir()) == noms
    assert all((profil.telechargements / nom).read_bytes() == contenu for nom in noms)


def test_un_corps_plus_court_que_annonce_n_est_ni_garde_ni_montre(tableau, serveur, profil, gestionnaire_fichiers):
    contenu = bytes(range(256)) * 1600  # 409,600 bytes announced
    serveur.fichier("/coupe.bin", contenu, "application/octet-stream",
                    {"Content-Disposition": 'attachment; filename="coupe.bin"'}, coupe_apres=100_000)
    serveur.fichier("/entier.bin", b"entier", "application/octet-stream",
                    {"Content-Disposition": 'attachment; filename="entier.bin"'})
    naviguer_par_script(tableau, "/coupe.bin")
    naviguer_par_script(tableau, "/entier.bin")  # a witness: once it is shown, the cut one has ended
    attendre(lambda: gestionnaire_fichiers.appels(), quoi="le fichier entier montré")
    assert [chemin_de_uri(u) for a in gestionnaire_fichiers.appels() for u in a["uris"]] == [
        profil.telechargements / "entier.bin"]
    attendre(lambda: sorted(p.name for p in profil.telechargements.iterdir()) == ["entier.bin"],
             quoi="rien de coupe.bin dans les téléchargements")
    reste_sur_depart(tableau, serveur)
