"""The whole Windows program's main window under Wine (test_programme_windows.py's program, probe
and back end): what bringing it forward does to its size, the title bar's buttons pressed as a user
does."""

# The fixtures too (`lancer`, and `schema_rendu`, which puts back the scheme each start registers).
from test_programme_windows import DELAI, Programme, attendre, attendre_tableau, lancer, schema_rendu  # noqa: F401


def etat(programme: Programme) -> dict[str, bool]:
    reponse = programme.sonde("etat", fenetre="principale")
    return {cle: reponse[cle] for cle in ("maximisee", "minimisee", "visible")}


def demandes(programme: Programme, requete: str) -> int:
    return sum(1 for r in list(programme.requetes) if r["requete"] == requete)


def test_ouvrir_depuis_le_plateau_quitte_la_reduction_sans_rapetisser_la_fenetre(lancer):
    programme = lancer(['{"evenement":"tableau","pret":true}'])
    attendre_tableau(programme)
    # A title-bar button, the state it leaves, then the state once "Ouvrir le tableau de bord" has
    # brought the window forward: the one it had before it was minimised.
    cas = [("maximiser", {"maximisee": True, "minimisee": False}, True),
           ("minimiser", {"minimisee": True}, True),
           ("restaurer", {"maximisee": False, "minimisee": False}, False),
           ("minimiser", {"minimisee": True}, False)]
    for geste, apres_geste, maximisee in cas:
        assert programme.sonde("geste", fenetre="principale", geste=geste)["ok"]
        attendre(lambda: apres_geste.items() <= etat(programme).items(), delai=DELAI, quoi=geste)
        montrees = demandes(programme, "focus")
        programme.cliquer("Ouvrir le tableau de bord")
        attendre(lambda: demandes(programme, "focus") > montrees, delai=DELAI, quoi="fenêtre ramenée")
        assert etat(programme) == {"maximisee": maximisee, "minimisee": False, "visible": True}, geste
