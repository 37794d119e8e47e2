"""Test scenarios, chosen with the environment variable VANDREL_SCENARIO.

The variable holds items separated by ";" (spaces around items are ignored).
Without it the back end behaves normally. Items:

``lignes:<fichier>``
    At start, before anything else is written, copy the file to standard
    output byte for byte (line endings, or their absence, included), one line
    at a time, flushed. Two directive lines are not copied:
    ``#attendre <ms>`` sleeps that many milliseconds;
    ``#ordre <nom>`` waits until the order <nom> arrives on standard input
    (the process exits with code 0 if standard input ends first).
    Orders that arrive while the file is being played are recorded (see
    ``rapport``) but not obeyed. Then the normal start follows.
``muet``
    Send neither the starting "etat" nor "tableau" (with ``lignes``: the
    file's lines are then the whole start).
``sans-tableau``
    Never send a "tableau" event, not even after "reessayer".
``tableau-erreur:<texte>``
    The first "tableau" event is {"pret":false,"erreur":<texte>}; the next
    ones (after "reessayer") follow the real state of the server.
``flot:<evenements_par_seconde>:<secondes>``
    After the start, write "message" events at that rate for that long
    (every tenth one is an "etat"), then go on normally.
``utf8-invalide``
    After the start, write two valid "message" lines, then a line that is
    not valid UTF-8, then one more valid "message" line; then go on.
``ligne-longue:<octets>``
    After the start (before the ``flot`` writes), write one line of that many
    bytes, line feed not counted: the beginning of a "message" event whose
    text never closes, so not JSON. Then write the "message" event
    "Après la ligne longue" and go on.
``code:<n>``
    After the start (and the ``ligne-longue``, ``flot`` and ``utf8-invalide``
    writes), end the process with exit code <n> (taken modulo 256 by the
    system).
``entree-fermee``
    Close standard input at start, before reading anything (the pipe's end is
    released; the descriptor then reads the null device), and obey no order:
    after the start keep running until standard output breaks (nobody reads
    it any more), then end with exit code 0.
``vie:<fichier>``
    Append the line "debut <pid>" to <fichier> at start and "fin <pid>" when
    the process ends by itself, whatever the exit code: a test can tell
    whether two back ends ever ran at the same time.
``ignore-quitter``
    Record "quitter" but never answer it: keep running until standard input
    ends or the process is killed.
``delai:<ms>``
    Base delay of the simulation (one step of a run, half a VM transition,
    a VM stop during "quitter"); 1000 ms by default.
``rapport:<fichier>``
    Write a JSON report into <fichier>: {"argv", "orig_argv", "executable",
    "cwd", "env", "pid", "lignes" (every line read on standard input, exactly
    as read, line feed included), "ordres" (the "ordre" names among them),
    "fin_entree" (true once standard input has ended)}. It is written at start
    and rewritten, whole, after every line read and at the end of input.

Example: ``VANDREL_SCENARIO="delai:50;rapport:/tmp/r.json;code:3"``.
"""

from __future__ import annotations

from dataclasses import dataclass
from pathlib import Path


class ScenarioInvalide(ValueError):
    pass


@dataclass
class Scenario:
    lignes: Path | None = None
    muet: bool = False
    sans_tableau: bool = False
    tableau_erreur: str | None = None
    flot: tuple[float, float] | None = None
    utf8_invalide: bool = False
    ligne_longue: int | None = None
    code: int | None = None
    entree_fermee: bool = False
    ignore_quitter: bool = False
    vie: Path | None = None
    delai: float = 1.0
    rapport: Path | None = None


def _nombre(texte: str, element: str, genre=float) -> float:
    try:
        valeur = genre(texte)
    except ValueError:
        raise ScenarioInvalide(f"nombre attendu dans « {element} »") from None
    if valeur < 0 and genre is float:
        raise ScenarioInvalide(f"nombre positif attendu dans « {element} »")
    return valeur


def lire_scenario(texte: str | None) -> Scenario:
    scenario = Scenario()
    for element in (texte or "").split(";"):
        element = element.strip()
        if not element:
            continue
        nom, _, valeur = element.partition(":")
        if nom == "lignes" and valeur:
            scenario.lignes = Path(valeur)
        elif nom == "rapport" and valeur:
            scenario.rapport = Path(valeur)
        elif nom == "vie" and valeur:
            scenario.vie = Path(valeur)
        elif nom == "ligne-longue" and valeur:
            scenario.ligne_longue = int(_nombre(valeur, element, int))
        elif nom == "tableau-erreur" and valeur:
            scenario.tableau_erreur = valeur
        elif nom == "code" and valeur:
            scenario.code = int(_nombre(valeur, element, int))
        elif nom == "delai" and valeur:
            scenario.delai = _nombre(valeur, element) / 1000
        elif nom == "flot" and valeur.count(":") == 1:
            debit, duree = valeur.split(":")
            scenario.flot = (_nombre(debit, element), _nombre(duree, element))
            if scenario.flot[0] == 0:
                raise ScenarioInvalide(f"débit nul dans « {element} »")
        elif element == "muet":
            scenario.muet = True
        elif element == "sans-tableau":
            scenario.sans_tableau = True
        elif element == "utf8-invalide":
            scenario.utf8_invalide = True
        elif element == "ignore-quitter":
            scenario.ignore_quitter = True
        elif element == "entree-fermee":
            scenario.entree_fermee = True
        else:
            raise ScenarioInvalide(f"élément de scénario inconnu : « {element} »")
    return scenario
