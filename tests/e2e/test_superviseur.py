"""The supervisor as the user meets it: the real shell with the bundle's demonstration back end
(`vandrel`), its scripted streams (VANDREL_SCENARIO), the tray read over D-Bus and the window
driven through WebDriver."""

import contextlib
import os
import signal
from pathlib import Path

import pytest

import harnais
from dbus_plateau import Plateau
from harnais import ADRESSE_ECRAN, ErreurWebDriver, attendre, port_disponible
from vandrel_scenario import lancer_vandrel, ligne_json, rapport

PORT_ACCORDE = 8775  # the dashboard port of the permission table
TITRES = {
    "attente": "Ouverture de l'application",
    "erreur": "Le tableau de bord ne s'affiche pas",
    "arret": "Fermeture de l'application",
}
NOTE_INTERROMPU = "Le passage en cours est interrompu : il reprendra au prochain lancement."
NOTE_ARRET = "Cela prend quelques secondes, deux minutes au plus."


# --- helpers -------------------------------------------------------------------------------------

def tableau(ostrel) -> str:
    return f"http://localhost:{ostrel.port}/"


def ecran(ostrel) -> list:
    """[title, detail, note or None] as the shell page draws them."""
    return ostrel.js("""const e = (id) => document.getElementById(id);
        return e("titre") && [e("titre").textContent, e("detail").textContent,
                              e("note").hidden ? null : e("note").textContent];""")


def attendre_ecran(ostrel, nom: str, detail: str, note: str | None = None) -> None:
    attendu = [TITRES[nom], detail, note]
    attendre(lambda: ecran(ostrel) == attendu, quoi=f"écran {attendu}", ignorer=(ErreurWebDriver,))


# --- start ---------------------------------------------------------------------------------------

def test_le_tableau_de_bord_remplace_la_page_integree(lancer_ostrel, tmp_path):
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path)
    ostrel.attendre_adresse(tableau(ostrel))
    assert ostrel.js("return document.title").endswith("Vandrel")


# --- tray lines ----------------------------------------------------------------------------------

# Each phase: the lines the back end writes, then the tray items it must leave as (label, enabled).
# Between phases the back end waits for the order "reessayer", sent from the built-in page.
PHASES = [
    ([], {
        "i-passage": ("Lecture de l'état…", False), "i-trancher": ("", False), "i-ia": ("IA : …", False),
        "i-vm": ("Machine virtuelle : …", False), "i-en-cours": ("", False), "i-message": ("", False),
        "connexion": ("Se connecter à Claude…", True), "passage": ("Lancer un passage", True),
        "vm": ("Démarrer la machine virtuelle", True),
    }),
    (['{"evenement":"etat","claude":{"id":"claude","nom":"Claude","connecte":true},"mode":"distant",'
      '"vm":{"statut":"Running"},"passage":{"texte":"Dernier passage : hier à 18 h"},"a_trancher":3}'], {
        "i-passage": ("Dernier passage : hier à 18 h", False), "i-trancher": ("3 annonce(s) à trancher", False),
        "i-ia": ("Claude : connecté", False), "connexion": ("Se reconnecter à Claude…", True),
        "i-vm": ("Machine virtuelle : démarrée", False), "vm": ("Arrêter la machine virtuelle", True),
    }),
    (["des mots, pas du JSON", '{"evenement":"Occupe","titre":"casse différente"}',
      '{"evenement":"occupe","titre":"Passage de recherche"}\r', '{"evenement":"message","texte":"Recherche lancée"}'], {
        "i-en-cours": ("En cours : Passage de recherche…", False), "passage": ("Lancer un passage", False),
        "vm": ("Arrêter la machine virtuelle", False), "i-message": ("Recherche lancée", False),
    }),
    (['{"evenement":"etape","texte":"Lecture des annonces (3/4)"}',
      '{"evenement":"etat","claude":{"id":"","nom":"Mistral"},"mode":"distant","vm":{"statut":"Suspended"},'
      '"a_trancher":0}'], {
        "i-en-cours": ("En cours : Lecture des annonces (3/4)…", False), "passage": ("Lancer un passage", False),
        "i-passage": ("Dernier passage : hier à 18 h", False), "i-trancher": ("Rien à trancher", False),
        "i-ia": ("Mistral : pas connecté", False), "connexion": ("Se connecter à Mistral…", True),
        "i-vm": ("Machine virtuelle : Suspended", False), "vm": ("Démarrer la machine virtuelle", False),
    }),
    (['{"evenement":"occupe"}', '{"evenement":"etat","mode":"distant","a_trancher":-2}'], {
        "i-en-cours": ("", False), "passage": ("Lancer un passage", True), "i-trancher": ("", False),
        "i-ia": ("Claude : pas connecté", False), "connexion": ("Se connecter à Claude…", True),
        "i-vm": ("Machine virtuelle : pas encore créée", False), "vm": ("Démarrer la machine virtuelle", True),
        "i-message": ("Recherche lancée", False),
    }),
    (['{"evenement":"etat","mode":"local","vm":{"statut":"Running"},"passage":{"texte":"Passage terminé"},'
      '"a_trancher":2.5}', '{"evenement":"message"}'], {
        "i-passage": ("Passage terminé", False), "i-trancher": ("", False), "i-vm": ("", False),
        "vm": ("Arrêter la machine virtuelle", False), "i-message": ("", False),
    }),
]


def test_les_lignes_du_plateau_suivent_les_evenements(lancer_ostrel, tmp_path):
    lignes = []
    for rang, (evenements, _) in enumerate(PHASES):
        lignes += (["#ordre reessayer"] if rang else []) + evenements
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path, lignes)
    plateau = Plateau.du_processus(ostrel.pid)

    for rang, (_, attendu) in enumerate(PHASES):
        if rang:
            assert ostrel.appeler_commande("reessayer") == {"resolu": None}

        def lu():
            articles = plateau.articles()
            return {ident: (articles[ident].libelle, articles[ident].actif) for ident in attendu}

        attendre(lambda: lu() == attendu, quoi=f"phase {rang} : {attendu}")
    assert rapport(tmp_path)["ordres"] == ["reessayer"] * (len(PHASES) - 1)


# --- the back end's end and its launch failures --------------------------------------------------

DORSAL_INSTABLE = """#!/bin/sh
# The bundle's back end: the first one exits with code 1 once it gets the order "reessayer", the
# next ones run normally.
if mkdir {marque} 2>/dev/null; then
  VANDREL_SCENARIO="lignes:{attente};muet;code:1" exec {python} "$@"
fi
exec {python} "$@"
"""


def test_un_dorsal_qui_s_arrete_montre_son_code_et_reessayer_le_relance(lancer_ostrel, tmp_path):
    (tmp_path / "attente.txt").write_text("#ordre reessayer\n")
    dorsal = tmp_path / "dorsal-instable.sh"
    dorsal.write_text(DORSAL_INSTABLE.format(marque=tmp_path / "premier-lancement", attente=tmp_path / "attente.txt",
                                             python=harnais.dossier_bundle() / "python" / "bin" / "python3"))
    dorsal.chmod(0o755)
    ostrel = lancer_ostrel(dorsal=dorsal, port=harnais.port_libre())
    assert ostrel.appeler_commande("reessayer") == {"resolu": None}
    attendre_ecran(ostrel, "erreur", "Le superviseur de l'application s'est arrêté (code 1). "
                                     "Réessaie, ou réinstalle l'application si cela persiste.")
    ostrel.cliquer("#reessayer")
    ostrel.attendre_adresse(tableau(ostrel))


# The error screen is shown from the start-up step, while the built-in page is still loading.
def test_sans_interpreteur_l_ecran_le_dit_et_reessayer_refait_la_verification(lancer_ostrel):
    texte = "Python embarqué introuvable : /nonexistent. L'application est incomplète : réinstalle-la."
    ostrel = lancer_ostrel(dorsal=Path("/nonexistent"))
    attendre_ecran(ostrel, "erreur", texte)
    ostrel.js('document.getElementById("detail").textContent = "effacé par le test"')
    ostrel.cliquer("#reessayer")
    attendre_ecran(ostrel, "erreur", texte)


# --- the stop --------------------------------------------------------------------------------------

@pytest.mark.parametrize("arret, note, seconde_demande", [
    ('{"evenement":"arret","passage_interrompu":true}', NOTE_INTERROMPU, None),
    ('{"evenement":"arret","passage_interrompu":"oui"}', NOTE_ARRET, signal.SIGTERM),
], ids=["interrompu", "puis-sigterm"])
def test_quitter_depuis_le_plateau_montre_la_fermeture_puis_sort_avec_0(lancer_ostrel, tmp_path, arret, note,
                                                                       seconde_demande):
    # The back end holds its "fin" until the test, once it has seen the closing screen, sends "reessayer".
    lignes = ['{"evenement":"tableau","pret":true}', "#ordre quitter", arret, "#ordre reessayer",
              '{"evenement":"fin"}']
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path, lignes, arguments=("--cache",))
    ostrel.attendre_adresse(tableau(ostrel))
    assert not ostrel.est_visible()

    Plateau.du_processus(ostrel.pid).cliquer("quitter")
    attendre_ecran(ostrel, "arret", "Arrêt de la machine virtuelle…", note)
    ostrel.attendre_visible()
    if seconde_demande:
        ostrel.processus.send_signal(seconde_demande)
    try:  # not awaited: the shell may be gone before the answer comes back
        ostrel.js('window.__OSTREL_IPC__.invoke("reessayer")')
    except (ErreurWebDriver, OSError):
        pass

    assert ostrel.attendre_fin() == 0
    assert rapport(tmp_path)["ordres"] == ["quitter", "reessayer"]


def test_sigterm_passe_par_l_arret_ordonne(lancer_ostrel, tmp_path):
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path)
    ostrel.attendre_adresse(tableau(ostrel))
    ostrel.processus.send_signal(signal.SIGTERM)
    assert ostrel.attendre_fin() == 0
    assert rapport(tmp_path)["ordres"] == ["quitter"]


DORSAL_TENACE = """#!/bin/sh
# Never answers "quitter" and outlives the end of its input.
echo $$ > {pid}
cat > {journal}
echo "(fin de l'entrée)" >> {journal}
exec sleep 300
"""


def test_le_chien_de_garde_laisse_derriere_lui_un_dorsal_muet(lancer_ostrel, tmp_path, monkeypatch):
    monkeypatch.setenv("OSTREL_ESSAI_DELAI_SURVEILLANCE", "3000")  # 3 s instead of 270 s
    fichier_pid, journal = tmp_path / "dorsal.pid", tmp_path / "ordres.txt"
    dorsal = tmp_path / "dorsal-tenace.sh"
    dorsal.write_text(DORSAL_TENACE.format(pid=fichier_pid, journal=journal))
    dorsal.chmod(0o755)

    ostrel = lancer_ostrel(dorsal=dorsal, automatisation=False)
    pid = int(attendre(lambda: fichier_pid.exists() and fichier_pid.read_text().strip(), quoi="dorsal lancé"))
    try:
        Plateau.du_processus(ostrel.pid).cliquer("quitter")
        assert ostrel.attendre_fin(delai=60) == 0
        os.kill(pid, 0)  # still there: the shell never ends its back end
        attendre(lambda: journal.read_text() == '{"ordre":"quitter"}\n(fin de l\'entrée)\n',
                 quoi="un seul ordre, puis la fin de l'entrée")
    finally:
        with contextlib.suppress(ProcessLookupError):
            os.kill(pid, signal.SIGKILL)


# --- page commands -------------------------------------------------------------------------------

def test_le_tableau_sur_le_port_accorde_peut_appeler_les_deux_commandes(lancer_ostrel, tmp_path):
    if not port_disponible(PORT_ACCORDE):
        pytest.skip(f"le port {PORT_ACCORDE} est déjà pris sur cette machine")
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path, port=PORT_ACCORDE)
    ostrel.attendre_adresse(f"http://localhost:{PORT_ACCORDE}/")
    pid = rapport(tmp_path)["pid"]

    assert ostrel.appeler_commande("dictee", {"message": None}) == {"resolu": None}
    assert ostrel.appeler_commande("dictee", {}) == {"rejete": "command dictee missing required key message"}
    assert ostrel.appeler_commande("Reessayer") == {"rejete": "Command Reessayer not found"}
    assert ostrel.appeler_commande("reessayer") == {"resolu": None}
    attendre(lambda: rapport(tmp_path)["lignes"] == ['{"ordre":"reessayer"}\n'], quoi="ordre reessayer reçu")
    assert rapport(tmp_path)["pid"] == pid


def test_le_meme_tableau_sur_un_autre_port_n_a_aucune_commande(lancer_ostrel, tmp_path):
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path)
    ostrel.attendre_adresse(tableau(ostrel))
    assert [ostrel.appeler_commande("reessayer"), ostrel.appeler_commande("dictee", {"message": None})] == [
        {"rejete": "Command reessayer not allowed by ACL"}, {"rejete": "Command dictee not allowed by ACL"}]
    assert rapport(tmp_path)["lignes"] == []


# --- texts from the back end on the shell page ---------------------------------------------------

TEXTE_PIEGE = ('Il a dit "non" \\ C:\\offres\\n°2\nligne 2\r\nTom & Jerry + 1 = 2 %20 ?m=x#y '
               "— Éléonore à Noël\u2028fin 🚀 </script>")


@pytest.mark.parametrize("voie", ["script", "adresse"])
def test_un_texte_du_dorsal_arrive_inchange_sur_la_page_integree(lancer_ostrel, tmp_path, voie):
    """On the built-in page the screen is drawn in place; from the dashboard the page is loaded
    again with the message in its address."""
    avant = ['{"evenement":"tableau","pret":true}'] if voie == "adresse" else []
    lignes = [*avant, "#ordre passage", ligne_json(evenement="tableau", pret=False, erreur=TEXTE_PIEGE)]
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path, lignes)
    if voie == "adresse":
        ostrel.attendre_adresse(tableau(ostrel))
    ostrel.js("window.marque = 'même document'")

    Plateau.du_processus(ostrel.pid).cliquer("passage")
    attendre_ecran(ostrel, "erreur", TEXTE_PIEGE)
    if voie == "script":
        assert (ostrel.adresse(), ostrel.js("return window.marque")) == (ADRESSE_ECRAN, "même document")
    else:
        assert ostrel.adresse().startswith(ADRESSE_ECRAN + "?m=")
