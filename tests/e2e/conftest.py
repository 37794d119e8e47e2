"""Fixtures of the end-to-end tests: a temporary user, a page server, the running shell.

The harness itself is tests/outils/harnais.py; tests of other subsystems use the same fixtures.
"""

import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "outils"))

import harnais  # noqa: E402
from harnais import GestionnaireFichiers, Ostrel, Profil, ServeurPages  # noqa: E402


def pytest_sessionstart(session):
    raison = harnais.verifier_session()
    if raison:
        raise pytest.UsageError(raison)


@pytest.fixture
def profil(tmp_path):
    return Profil(tmp_path)


@pytest.fixture
def serveur():
    """Test pages on a free loopback port, which is also the shell's dashboard port."""
    pages = ServeurPages()
    yield pages
    pages.fermer()


@pytest.fixture
def lancer_ostrel(profil, serveur):
    """Starts shells (`lancer_ostrel(*arguments, port=…, automatisation=…, env=…, dorsal=…)`) and
    stops every one of them at the end of the test, so that the next test finds the bus free.

    The dashboard port is the test server's, except with `dorsal=None` (the bundle's own
    demonstration back end, which serves the dashboard itself): then a free port."""
    lances = []

    def lancer(*arguments, port=None, **options):
        if port is None:
            port = harnais.port_libre() if "dorsal" in options and options["dorsal"] is None else serveur.port
        ostrel = Ostrel(profil, port, arguments, **options)
        lances.append(ostrel)
        return ostrel

    yield lancer
    for ostrel in lances:
        ostrel.arreter()


@pytest.fixture
def ostrel(lancer_ostrel):
    """A visible shell on its built-in page, driven through WebDriver."""
    return lancer_ostrel()


@pytest.fixture
def gestionnaire_fichiers(tmp_path):
    """A file manager on the session bus that records the files it is asked to show."""
    gestionnaire = GestionnaireFichiers(tmp_path)
    yield gestionnaire
    gestionnaire.arreter()
