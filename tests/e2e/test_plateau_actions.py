"""The tray's actions clicked over D-Bus against the real shell: orders to the back end, the
window, the opening at login and the daily update-check preference."""

import json
import shlex

from dbus_plateau import Plateau
from harnais import IDENTIFIANT, attendre, programme
from vandrel_scenario import lancer_vandrel, rapport

ETAT_VM_MISTRAL = ('{"evenement":"etat","mode":"distant","vm":{"statut":"Running"},'
                   '"claude":{"id":"mistral","nom":"Mistral","connecte":false}}')


def test_ordres_fenetre_et_pages_depuis_le_plateau(lancer_ostrel, tmp_path):
    ostrel = lancer_vandrel(lancer_ostrel, tmp_path, [
        '{"evenement":"tableau","pret":true}', "#ordre passage", "#ordre vm_demarrer", ETAT_VM_MISTRAL,
        "#ordre vm_arreter"])
    tableau = f"http://localhost:{ostrel.port}/"
    ostrel.attendre_adresse(tableau)
    plateau = Plateau.du_processus(ostrel.pid)

    plateau.cliquer("passage")
    plateau.cliquer("vm")  # no "etat" yet: the machine counts as stopped
    attendre(lambda: plateau.articles()["i-vm"].libelle == "Machine virtuelle : démarrée", quoi="état lu")
    plateau.cliquer("vm")
    attendre(lambda: rapport(tmp_path)["ordres"] == ["passage", "vm_demarrer", "vm_arreter"],
             quoi="trois ordres reçus")

    # A secondary click leaves the hidden window alone; a primary click or "ouvrir" brings it back.
    ostrel.fermer_fenetre()
    ostrel.attendre_visible(False)
    plateau.activer_secondaire()
    assert not ostrel.est_visible()
    plateau.activer()
    ostrel.attendre_visible()
    ostrel.fermer_fenetre()
    ostrel.attendre_visible(False)
    plateau.cliquer("ouvrir")
    ostrel.attendre_visible()

    ostrel.fermer_fenetre()
    ostrel.attendre_visible(False)
    plateau.cliquer("connexion")  # the identifier of the last "etat"
    ostrel.attendre_visible()
    ostrel.attendre_adresse(tableau + "?connexion=mistral")
    plateau.cliquer("navigateur")
    attendre(lambda: ostrel.adresse() == tableau + "navigateur", quoi="page du navigateur")
    assert rapport(tmp_path)["ordres"] == ["passage", "vm_demarrer", "vm_arreter"]


def test_avant_le_tableau_connexion_ne_fait_que_montrer_la_fenetre(lancer_ostrel):
    ostrel = lancer_ostrel("--cache")
    adresse = ostrel.adresse()
    Plateau.du_processus(ostrel.pid).cliquer("connexion")
    ostrel.attendre_visible()
    assert ostrel.adresse() == adresse


def entree_autostart(profil):
    return profil.configuration / "autostart" / f"{IDENTIFIANT}.desktop"


def coche(plateau, ident):
    return plateau.articles()[ident].coche


def test_ouverture_a_la_connexion_ajoutee_puis_retiree(lancer_ostrel, profil):
    ostrel = lancer_ostrel(automatisation=False)
    plateau = Plateau.du_processus(ostrel.pid)
    assert coche(plateau, "ouverture") is False

    plateau.cliquer("ouverture")
    attendre(lambda: coche(plateau, "ouverture"), quoi="case cochée")
    lignes = entree_autostart(profil).read_text(encoding="utf-8").splitlines()
    commande = next(ligne.removeprefix("Exec=") for ligne in lignes if ligne.startswith("Exec="))
    assert shlex.split(commande) == [str(programme().resolve()), "--cache"]

    plateau.cliquer("ouverture")
    attendre(lambda: coche(plateau, "ouverture") is False, quoi="case décochée")
    assert not entree_autostart(profil).exists()
    assert plateau.articles()["i-message"].libelle == ""


def test_une_entree_existante_coche_la_case_au_demarrage(lancer_ostrel, profil):
    entree_autostart(profil).parent.mkdir(parents=True)
    entree_autostart(profil).write_text(
        f"[Desktop Entry]\nType=Application\nName=Ostrel\nExec={programme()} --cache\n", encoding="utf-8")
    ostrel = lancer_ostrel(automatisation=False)
    assert coche(Plateau.du_processus(ostrel.pid), "ouverture") is True


def test_ouverture_impossible_montre_l_erreur_et_l_etat_reel(lancer_ostrel, profil):
    # A file where the autostart folder should be: nothing can be written there, even as root.
    (profil.configuration / "autostart").write_text("pas un dossier")
    ostrel = lancer_ostrel(automatisation=False)
    plateau = Plateau.du_processus(ostrel.pid)

    plateau.cliquer("ouverture")
    attendre(lambda: plateau.articles()["i-message"].libelle.startswith("Ouverture à la connexion impossible : "),
             quoi="ligne d'erreur")
    assert len(plateau.articles()["i-message"].libelle) > len("Ouverture à la connexion impossible : ")
    assert coche(plateau, "ouverture") is False


def fichier_preference(profil):
    return profil.configuration / IDENTIFIANT / "mises-a-jour.json"


def test_la_preference_quotidienne_bascule_et_s_ecrit(lancer_ostrel, profil):
    ostrel = lancer_ostrel(automatisation=False)
    plateau = Plateau.du_processus(ostrel.pid)
    assert coche(plateau, "majs-auto") is True  # no file: on

    plateau.cliquer("majs-auto")
    attendre(lambda: coche(plateau, "majs-auto") is False, quoi="case décochée")
    assert fichier_preference(profil).read_bytes() == b'{"automatique":false}'
    plateau.cliquer("majs-auto")
    attendre(lambda: coche(plateau, "majs-auto"), quoi="case cochée")
    assert fichier_preference(profil).read_bytes() == b'{"automatique":true}'


def test_une_preference_arretee_decoche_la_case_au_demarrage(lancer_ostrel, profil):
    fichier_preference(profil).parent.mkdir(parents=True)
    fichier_preference(profil).write_text(json.dumps({"automatique": False, "autre": 1}))
    ostrel = lancer_ostrel(automatisation=False)
    assert coche(Plateau.du_processus(ostrel.pid), "majs-auto") is False


def test_une_configuration_en_lecture_seule_laisse_la_case_decochee(lancer_ostrel, profil):
    # The application's configuration folder cannot be created: the file keeps reading as on,
    # so every click computes "off" again.
    (profil.configuration / IDENTIFIANT).write_text("pas un dossier")
    ostrel = lancer_ostrel("--cache", automatisation=False)
    plateau = Plateau.du_processus(ostrel.pid)
    plateau.cliquer("majs-auto")
    plateau.cliquer("majs-auto")
    plateau.cliquer("ouvrir")  # handled after both toggles
    ostrel.attendre_visible()
    assert coche(plateau, "majs-auto") is False
