"""The real Linux tray (StatusNotifierItem + dbusmenu, GtkStatusIcon fallback) with the real
menu, read and clicked over the session bus. The host program tests/integration/hote_plateau.cpp
prints the menu ids and icon events it receives and applies the tray operations sent to it."""

import functools
import json
import sys
import time
from pathlib import Path

import pytest

DEPOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(DEPOT / "tests" / "outils"))

from dbus_plateau import Article, Plateau, service_du_processus  # noqa: E402
from hote_lignes import HoteLignes, hote_construit  # noqa: E402

ATTENTE = 10  # seconds, upper bound of any single wait


def attendre(condition, description, delai=ATTENTE):
    fin = time.monotonic() + delai
    while not (resultat := condition()):
        if time.monotonic() > fin:
            pytest.fail(f"attente dépassée : {description}")
        time.sleep(0.05)
    return resultat


class Hote(HoteLignes):
    def __init__(self, *arguments):
        super().__init__(hote_construit("hote_plateau"), *arguments, attente=ATTENTE)
        self.plateau = Plateau.du_processus(self.proc.pid)

    def appliquer(self, *commandes):
        """Sends tray operations and returns once the UI thread has applied them all."""
        for commande in commandes:
            self.envoyer_ligne(commande)
        self.envoyer_ligne("sync")
        assert self.ligne() == "sync"

    def demander(self, commande: str) -> str:
        self.envoyer_ligne(commande)
        return self.ligne()

    def en_repli(self) -> bool:
        return self.demander("repli") == "repli oui"


@pytest.fixture
def hotes():
    lances = []

    def lancer(*arguments, classe=Hote):
        lances.append(classe(*arguments))
        return lances[-1]

    yield lancer
    for processus in reversed(lances):
        processus.arreter()


def observateur(hotes):
    return hotes(sys.executable, str(Path(__file__).with_name("faux_observateur.py")),
                 classe=functools.partial(HoteLignes, attente=ATTENTE))


def menu_attendu(ouverture=False, majs_auto=False):
    lignes = [("i-passage", "Lecture de l'état…"), ("i-trancher", ""), ("i-ia", "IA : …"),
              ("i-vm", "Machine virtuelle : …"), ("i-en-cours", ""), ("i-message", "")]
    sep = Article("", "separateur", "", True, None)
    return [
        # Status lines with an empty label are hidden.
        *(Article(i, "action", libelle, False, None, bool(libelle)) for i, libelle in lignes), sep,
        Article("ouvrir", "action", "Ouvrir le tableau de bord", True, None),
        Article("navigateur", "action", "Navigateur de la machine virtuelle", True, None),
        Article("passage", "action", "Lancer un passage", True, None),
        Article("connexion", "action", "Se connecter à Claude…", True, None), sep,
        Article("vm", "action", "Démarrer la machine virtuelle", True, None), sep,
        Article("ouverture", "case", "Ouvrir à la connexion", True, ouverture),
        Article("majs-auto", "case", "Vérifier les mises à jour chaque jour", True, majs_auto),
        Article("majs", "action", "Rechercher les mises à jour…", True, None), sep,
        Article("quitter", "action", "Quitter Ostrel", True, None),
    ]


@pytest.mark.parametrize("arguments, ouverture, majs_auto",
                         [((), False, False), (("ouverture",), True, False), (("majs-auto",), False, True)])
def test_menu_initial_sur_le_bus(hotes, arguments, ouverture, majs_auto):
    assert hotes(*arguments).plateau.elements() == menu_attendu(ouverture, majs_auto)


def test_element_sni_icone_sans_infobulle(hotes):
    proprietes = hotes().plateau.proprietes()
    assert proprietes["IconName"] == "app.zorvane.ostrel"
    assert proprietes["Id"] == "app.zorvane.ostrel"
    assert proprietes["Status"] == "Active"
    assert proprietes["ItemIsMenu"] is False
    assert proprietes["Menu"] == "/MenuBar"
    assert "ToolTip" not in proprietes
    pixmaps = proprietes["IconPixmap"]
    assert len(pixmaps) >= 3
    for largeur, hauteur, octets in pixmaps:
        assert largeur == hauteur and len(octets) == largeur * hauteur * 4
        alphas = octets[0::4]
        # The application icon: opaque shapes on a transparent background, not a blank square.
        assert max(alphas) == 255 and min(alphas) == 0


def test_echec_de_creation_donne_une_raison(hotes):
    hote = hotes()
    assert hote.demander("deuxieme") == (
        "echec Icône de la zone de notification impossible : "
        f"le nom {service_du_processus(hote.proc.pid)} est déjà pris")
    assert hote.plateau.elements() == menu_attendu()  # the first tray is untouched


def test_clics_du_menu_et_de_l_icone(hotes):
    hote = hotes()
    for ident in ("ouvrir", "navigateur", "passage", "connexion", "vm", "ouverture", "majs-auto", "majs",
                  "quitter"):
        hote.plateau.cliquer(ident)
        assert hote.ligne() == f"menu {ident}"
    hote.plateau.activer(10, 10)
    assert hote.ligne() == "icone clic principal relache"
    hote.plateau.activer_secondaire()
    assert hote.ligne() == "icone clic milieu relache"
    hote.plateau.menu_contextuel(100, 100)
    assert hote.ligne() == "icone clic secondaire relache"


def test_un_element_desactive_ne_fait_rien(hotes):
    hote = hotes()
    # Each silent click is followed by an enabled one: the next line must be that one.
    for ident in ("i-passage", "i-message"):
        hote.plateau.cliquer(ident)
        hote.plateau.cliquer("ouvrir")
        assert hote.ligne() == "menu ouvrir"

    hote.appliquer("occupe Recherche d'offres")
    articles = hote.plateau.articles()
    assert articles["passage"].actif is False
    assert articles["i-en-cours"].libelle == "En cours : Recherche d'offres…"
    hote.plateau.cliquer("passage")
    hote.plateau.cliquer("ouvrir")
    assert hote.ligne() == "menu ouvrir"

    hote.appliquer("occupe")
    assert hote.plateau.articles()["passage"].actif is True
    hote.plateau.cliquer("passage")
    assert hote.ligne() == "menu passage"


def test_operations_d_un_autre_fil_arrivent_au_menu(hotes):
    hote = hotes()
    hote.appliquer(
        "etape 4 sur 9",
        'etat {"evenement":"etat","a_trancher":3,"mode":"distant","vm":{"statut":"Running"},'
        '"claude":{"nom":"Claude","connecte":true},"passage":{"texte":"Passage 2/5"}}',
        "message Bonjour",
        "coche ouverture 1",
    )
    articles = hote.plateau.articles()
    assert {i: a.libelle for i, a in articles.items() if i.startswith("i-") or i in ("connexion", "vm")} == {
        "i-passage": "Passage 2/5",
        "i-trancher": "3 annonce(s) à trancher",
        "i-ia": "Claude : connecté",
        "i-vm": "Machine virtuelle : démarrée",
        "i-en-cours": "En cours : 4 sur 9…",
        "i-message": "Bonjour",
        "connexion": "Se reconnecter à Claude…",
        "vm": "Arrêter la machine virtuelle",
    }
    assert articles["vm"].actif is True
    assert articles["ouverture"].coche is True
    assert all(a.visible for a in articles.values())
    hote.appliquer("message", "coche ouverture 0")
    articles = hote.plateau.articles()
    assert (articles["i-message"].libelle, articles["i-message"].visible) == ("", False)
    assert articles["ouverture"].coche is False


def menu_de_repli(hote):
    """The GtkMenu of the fallback icon, with the ids of the same rows of the exported menu."""
    reponse = hote.demander("repli-menu")
    assert reponse.startswith("repli-menu ")
    ids = [a.id for a in menu_attendu()]
    return [Article(ident, "separateur", "", True, None) if e["genre"] == "separateur"
            else Article(ident, e["genre"], e["libelle"], e["actif"], e.get("coche"), e["visible"])
            for ident, e in zip(ids, json.loads(reponse.removeprefix("repli-menu ")), strict=True)]


def test_sans_observateur_l_icone_de_repli_porte_le_meme_menu(hotes):
    hote = hotes("majs-auto")
    attendre(hote.en_repli, "icône de repli affichée")
    assert menu_de_repli(hote) == menu_attendu(majs_auto=True)

    hote.appliquer('etat {"evenement":"etat","mode":"distant"}', "occupe Tri")
    assert menu_de_repli(hote) == hote.plateau.elements()
    assert {a.id: a.visible for a in menu_de_repli(hote)}["i-en-cours"] is True
    assert {a.id: a for a in menu_de_repli(hote)}["passage"].actif is False

    # A GTK check item ticks itself when activated: the tick must stay as the program set it.
    hote.envoyer_ligne("repli-clic majs-auto")
    assert hote.ligne() == "menu majs-auto"
    hote.envoyer_ligne("repli-clic passage")
    hote.envoyer_ligne("repli-clic ouvrir")
    assert hote.ligne() == "menu ouvrir"
    assert {a.id: a for a in menu_de_repli(hote)}["majs-auto"].coche is True


def test_observateur_present_puis_absent_puis_revenu(hotes):
    watcher = observateur(hotes)
    hote = hotes()
    service = service_du_processus(hote.proc.pid)
    assert watcher.ligne() == f"enregistre {service}"
    attendre(lambda: not hote.en_repli(), "icône de repli cachée")

    watcher.arreter()
    attendre(hote.en_repli, "icône de repli affichée quand l'observateur s'en va")
    assert hote.plateau.elements() == menu_attendu()  # the item stays exported meanwhile

    watcher = observateur(hotes)
    assert watcher.ligne() == f"enregistre {service}"
    attendre(lambda: not hote.en_repli(), "icône de repli cachée au retour de l'observateur")
