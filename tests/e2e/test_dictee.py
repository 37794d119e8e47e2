"""Dictation as the user meets it: the dashboard's dictation panel (the bundle's demonstration back
end on the granted port) drives the real shell, which records from a virtual microphone (a
user-mode PulseAudio fed with French speech by espeak-ng) and transcribes with a synthetic model.

The program is the test build of the shell, whose model address is set (OSTREL_ESSAI_URL_MODELE) to a
loopback HTTPS server on port 47614 and whose whisper.cpp entry point leaves a copy of the audio of
each transcription in the folder named by OSTREL_TRANSCRIPTIONS_ESSAI (tests/outils/
transcriptions_observees.cpp)."""

from __future__ import annotations

import array
import hashlib
import json
import math
import os
import re
import shutil
import subprocess
import time
import wave
from pathlib import Path

import pytest

import harnais
from harnais import ErreurWebDriver, attendre, port_disponible
from micro_virtuel import MicroVirtuel
from serveur_https import ServeurHttps

PORT_ACCORDE = 8775  # the dashboard port of the permission table
PORT_MODELE_ESSAI = 47614  # the model server of these tests
CHEMIN_MODELE = "/ggerganov/whisper.cpp/resolve/main/ggml-small-q5_1.bin"
PANNEAU = f"http://localhost:{PORT_ACCORDE}/dictee"
AUCUN_MICRO = {"type": "erreur", "message": "aucun micro trouvé (Paramètres Windows › Confidentialité › Microphone)",
               "reglages": "micro"}
INSTALLATION = {"type": "installation",
                "texte": "Préparation de la dictée : téléchargement du modèle (190 Mo, une seule fois)…"}
PHRASE = "Bonjour, je cherche un emploi de développeur à Lyon, au sein d'une petite équipe."
TAUX = 16000
TRAME = 320  # 20 ms at 16 kHz


# --- the pieces ----------------------------------------------------------------------------------

def construit(chemin: Path, cible: str) -> Path:
    if not chemin.exists():
        pytest.fail(f"{chemin} absent : construire la cible {cible}")
    return chemin


@pytest.fixture
def modele() -> Path:
    """The synthetic model the tests serve."""
    build = Path(os.environ.get("OSTREL_BUILD") or harnais.DEPOT / "build")
    return construit(build / "tests" / "modele-essai" / "ggml-small-q5_1.bin", "modele_essai")


@pytest.fixture
def programme(monkeypatch, modele):
    """The shell's model settings: the loopback server and the synthetic model's digest."""
    monkeypatch.setenv("OSTREL_ESSAI_URL_MODELE", f"https://localhost:{PORT_MODELE_ESSAI}{CHEMIN_MODELE}")
    monkeypatch.setenv("OSTREL_ESSAI_EMPREINTE_MODELE", hashlib.sha256(modele.read_bytes()).hexdigest())


@pytest.fixture
def port_accorde():
    if not port_disponible(PORT_ACCORDE):
        pytest.skip(f"le port {PORT_ACCORDE} est déjà pris sur cette machine")


def placer_modele(profil, modele: Path) -> Path:
    dossier = profil.donnees / "Zorvane" / "modeles"
    dossier.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(modele, dossier / modele.name)
    return dossier


@pytest.fixture
def micro(tmp_path):
    micro = MicroVirtuel(tmp_path / "pulse")
    yield micro
    micro.arreter()


@pytest.fixture
def sans_serveur_audio(tmp_path) -> dict[str, str]:
    """No sound server and no sound card: an unreachable PulseAudio, and an ALSA configuration whose
    only device is a card that does not exist (with no device at all, PortAudio 19.6 fails an
    assertion)."""
    configuration = tmp_path / "alsa.conf"
    configuration.write_text("pcm.absent { type hw card 99 }\n", encoding="utf-8")
    return {"PULSE_SERVER": f"unix:{tmp_path / 'aucun-serveur'}", "ALSA_CONFIG_PATH": str(configuration)}


@pytest.fixture
def reglages(tmp_path) -> tuple[dict[str, str], Path]:
    """A recording stand-in for the desktop's settings program, first on PATH."""
    dossier = tmp_path / "programmes"
    dossier.mkdir()
    journal = tmp_path / "reglages.txt"
    programme_ = dossier / "gnome-control-center"
    programme_.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$*\" >> '{journal}'\n", encoding="utf-8")
    programme_.chmod(0o755)
    return {"PATH": f"{dossier}:{os.environ['PATH']}"}, journal


def ouvrir_panneau(lancer_ostrel, env: dict[str, str]):
    """The shell with the demonstration back end, on its dictation panel."""
    ostrel = lancer_ostrel(dorsal=None, port=PORT_ACCORDE, env=env)
    ostrel.attendre_adresse(f"http://localhost:{PORT_ACCORDE}/", delai=60)
    ostrel.aller(PANNEAU)
    ostrel.attendre_adresse(PANNEAU)
    return ostrel


def evenements(ostrel) -> list[dict]:
    """The events the panel received, in order (its journal)."""
    return [json.loads(t) for t in ostrel.js(
        "return [...document.querySelectorAll('#dictee-journal li')].map((li) => li.textContent)")]


def attendre_evenements(ostrel, fini, delai: float = 120.0, quoi: str = "") -> list[dict]:
    return attendre(lambda: (lambda e: fini(e) and e)(evenements(ostrel)), delai=delai, pas=0.1,
                    quoi=quoi or "événements de dictée", ignorer=(ErreurWebDriver,))


def poster(ostrel, *messages: dict) -> None:
    """Messages posted to the shell in one go, from the page, as the panel's buttons do."""
    ostrel.js("for (const m of arguments[0]) window.ostrel.dictee.postMessage(m)", list(messages))


def types(liste: list[dict]) -> list[str]:
    return [e["type"] for e in liste]


def fins(n: int):
    return lambda e: types(e).count("fin") + types(e).count("erreur") >= n


# --- audio ---------------------------------------------------------------------------------------

def parole(dossier: Path) -> Path:
    fichier = dossier / "parole.wav"
    subprocess.run(["espeak-ng", "-v", "fr", "-w", str(fichier), PHRASE], check=True, timeout=60)
    return fichier


def lire_wav(fichier: Path) -> tuple[list[float], int]:
    with wave.open(str(fichier), "rb") as w:
        assert (w.getnchannels(), w.getsampwidth()) == (1, 2)
        echantillons = array.array("h", w.readframes(w.getnframes()))
        return [s / 32768 for s in echantillons], w.getframerate()


def lire_f32(fichier: Path) -> list[float]:
    echantillons = array.array("f")
    echantillons.frombytes(fichier.read_bytes())
    return list(echantillons)


def enveloppe(x: list[float], taux: int) -> list[float]:
    """Root mean square over 20 ms frames."""
    n = taux // 50
    return [math.sqrt(sum(v * v for v in x[i:i + n]) / n) for i in range(0, len(x) - n + 1, n)]


def meilleure_correlation(court: list[float], long: list[float]) -> tuple[float, int]:
    """Highest normalised correlation of `court` against every window of `long`, and its offset."""
    def centre(v):
        m = sum(v) / len(v)
        return [a - m for a in v]

    c = centre(court)
    norme_c = math.sqrt(sum(a * a for a in c))
    meilleure = (-1.0, 0)
    for decalage in range(len(long) - len(court) + 1):
        f = centre(long[decalage:decalage + len(court)])
        norme_f = math.sqrt(sum(a * a for a in f))
        if norme_f > 0:
            meilleure = max(meilleure, (sum(a * b for a, b in zip(c, f)) / (norme_c * norme_f), decalage))
    return meilleure


def transcriptions(dossier: Path) -> list[dict]:
    try:
        return [json.loads(l) for l in (dossier / "transcriptions.jsonl").read_text(encoding="utf-8").splitlines()]
    except FileNotFoundError:
        return []


# --- dictating -----------------------------------------------------------------------------------

def test_la_parole_jouee_au_micro_arrive_a_la_transcription_et_les_textes_au_panneau(
        lancer_ostrel, port_accorde, programme, modele, micro, profil, tmp_path):
    placer_modele(profil, modele)
    observees = tmp_path / "transcriptions"
    observees.mkdir()
    son = parole(tmp_path)
    ostrel = ouvrir_panneau(lancer_ostrel, {**micro.env, "OSTREL_TRANSCRIPTIONS_ESSAI": str(observees)})

    debut = time.monotonic()
    ostrel.cliquer("#dictee-demarrer")
    poster(ostrel, {"action": "demarrer"})  # a second start right away is ignored
    attendre_evenements(ostrel, lambda e: "pret" in types(e), delai=60, quoi="pret")
    micro.jouer(son)
    # At least one partial attempt over the whole speech before stopping. From one attempt's
    # start to the next's: what one attempt and the pause after it take on this machine.
    nombre = len(transcriptions(observees))
    attendre(lambda: len(transcriptions(observees)) > nombre, delai=60, quoi="une tentative partielle")
    debut_tentative = time.monotonic()
    attendre(lambda: len(transcriptions(observees)) > nombre + 1, delai=60, quoi="une tentative partielle de plus")
    tentative = time.monotonic() - debut_tentative

    def partiel_affiche() -> bool:
        partiels = [e["texte"] for e in evenements(ostrel) if e["type"] == "partiel"]
        return bool(partiels) and ostrel.js("return document.getElementById('dictee-partiel').textContent") == partiels[-1]

    attendre(partiel_affiche, quoi="le dernier texte partiel affiché", ignorer=(ErreurWebDriver,))
    ostrel.cliquer("#dictee-arreter")
    # Left after the stop: the attempt under way and the final one, on a recording no longer
    # than one window (the same encoder work).
    recus = attendre_evenements(ostrel, fins(1), delai=max(120.0, 3 * tentative), quoi="fin")
    duree = time.monotonic() - debut

    # Events in their order, one dictation, texts not empty, a partial never repeated.
    assert re.fullmatch(r"pret(,partiel)*(,final)?,fin", ",".join(types(recus))), recus
    partiels = [e["texte"] for e in recus if e["type"] == "partiel"]
    assert all(partiels) and all(a != b for a, b in zip(partiels, partiels[1:]))
    finals = [e["texte"] for e in recus if e["type"] == "final"]
    assert all(finals)
    # The panel keeps the final text and is ready for another dictation.
    assert ostrel.js("return document.getElementById('dictee-texte').value") == "".join(finals)
    assert ostrel.js("return document.getElementById('dictee-demarrer').disabled") is False

    # Every transcription got the recording from its beginning, in French, at 16 kHz.
    appels = transcriptions(observees)
    assert {(a["langue"], a["fils"]) for a in appels} == {("fr", min(os.cpu_count() or 4, 8))}
    finale = lire_f32(observees / f"{appels[-1]['numero']:03d}.f32")
    for appel in appels[:-1]:
        partielle = lire_f32(observees / f"{appel['numero']:03d}.f32")
        assert len(partielle) > 8000
        assert partielle[:-1] == finale[:len(partielle) - 1]

    # The final one holds the speech that was played: its loudness follows the played file's,
    # over silence, and it lasts no longer than the dictation.
    joue, taux_joue = lire_wav(son)
    assert len(joue) / taux_joue * TAUX < len(finale) < duree * TAUX
    attendue, entendue = enveloppe(joue, taux_joue), enveloppe(finale, TAUX)
    correlation, decalage = meilleure_correlation(attendue, entendue)
    assert correlation > 0.9, correlation
    pendant = entendue[decalage:decalage + len(attendue)]
    hors = entendue[:decalage] + entendue[decalage + len(attendue):]
    assert max(hors, default=0.0) < 0.01 < sum(pendant) / len(pendant)

    # Stopping again with nothing running: exactly one more "fin".
    poster(ostrel, {"action": "arreter"})
    assert types(attendre_evenements(ostrel, fins(2))) == types(recus) + ["fin"]
    # Neither the audio layers' probing nor whisper.cpp wrote on the shell's error stream.
    assert ostrel.erreurs() == ""


def test_arreter_sans_dictee_donne_exactement_une_fin(lancer_ostrel, port_accorde, sans_serveur_audio):
    ostrel = ouvrir_panneau(lancer_ostrel, sans_serveur_audio)
    poster(ostrel, {"action": "arreter"})
    attendre_evenements(ostrel, fins(1))
    # Events arrive in order: the next answer shows that nothing else came in between.
    poster(ostrel, {"action": "arreter"})
    assert attendre_evenements(ostrel, fins(2)) == [{"type": "fin"}, {"type": "fin"}]


def test_sans_serveur_audio_une_erreur_avec_les_reglages_puis_un_nouveau_demarrage(
        lancer_ostrel, port_accorde, programme, modele, profil, sans_serveur_audio, reglages):
    placer_modele(profil, modele)
    env_reglages, journal = reglages
    ostrel = ouvrir_panneau(lancer_ostrel, {**sans_serveur_audio, **env_reglages})

    ostrel.cliquer("#dictee-demarrer")
    assert attendre_evenements(ostrel, fins(1)) == [AUCUN_MICRO]
    assert ostrel.js("return document.getElementById('dictee-erreur-texte').textContent") == AUCUN_MICRO["message"]
    # The panel's button opens the microphone's privacy settings; "son" the sound settings.
    ostrel.cliquer("#dictee-reglages")
    poster(ostrel, {"action": "reglages", "page": "son"}, {"action": "reglages", "page": "Son"},
           {"action": "reglages"})
    attendre(lambda: journal.exists() and len(journal.read_text().splitlines()) == 2, quoi="deux réglages ouverts")
    assert journal.read_text().splitlines() == ["microphone", "sound"]

    ostrel.cliquer("#dictee-demarrer")
    assert attendre_evenements(ostrel, fins(2)) == [AUCUN_MICRO, AUCUN_MICRO]
    assert ostrel.erreurs() == ""


def test_le_modele_est_telecharge_a_la_premiere_dictee_seulement(
        lancer_ostrel, port_accorde, programme, modele, profil, sans_serveur_audio):
    if not port_disponible(PORT_MODELE_ESSAI):
        pytest.skip(f"le port {PORT_MODELE_ESSAI} est déjà pris sur cette machine")
    with ServeurHttps(port=PORT_MODELE_ESSAI) as serveur:
        serveur.route(CHEMIN_MODELE, modele.read_bytes())
        ostrel = ouvrir_panneau(lancer_ostrel, {**sans_serveur_audio, **serveur.env()})
        ostrel.cliquer("#dictee-demarrer")
        assert attendre_evenements(ostrel, fins(1)) == [INSTALLATION, AUCUN_MICRO]
        ostrel.cliquer("#dictee-demarrer")
        assert attendre_evenements(ostrel, fins(2)) == [INSTALLATION, AUCUN_MICRO, AUCUN_MICRO]
        assert [r.chemin for r in serveur.requetes] == [CHEMIN_MODELE]
    dossier = profil.donnees / "Zorvane" / "modeles"
    assert sorted(f.name for f in dossier.iterdir()) == [modele.name]
    assert (dossier / modele.name).read_bytes() == modele.read_bytes()


def test_un_micro_qui_disparait_en_cours_de_dictee_le_dit_sur_la_sortie_d_erreur(
        lancer_ostrel, port_accorde, programme, modele, micro, profil):
    placer_modele(profil, modele)
    ostrel = ouvrir_panneau(lancer_ostrel, micro.env)
    ostrel.cliquer("#dictee-demarrer")
    attendre_evenements(ostrel, lambda e: "pret" in types(e), delai=60, quoi="pret")
    micro.arreter()
    # PortAudio's own lines about the failed poll may come first.
    ligne = "micro : the device associated with the stream is no longer available"
    attendre(lambda: ligne in ostrel.erreurs().splitlines(), quoi="ligne d'erreur du micro")
    # Neither the capture nor the page is told: the dictation ends when asked.
    assert "erreur" not in types(evenements(ostrel))
    ostrel.cliquer("#dictee-arreter")
    assert types(attendre_evenements(ostrel, fins(1)))[-1] == "fin"
    assert ostrel.erreurs().splitlines().count(ligne) == 1


@pytest.fixture(params=["absentes", "tronquees"])
def programme_sans_variantes(request, tmp_path, monkeypatch) -> Path:
    """The program copied into a folder of its own, whose ggml/ holds no usable CPU variant:
    none at all, or each of the bundle's cut short."""
    bundle = harnais.dossier_bundle()
    dossier = tmp_path / "programme"
    dossier.mkdir()
    chemin = Path(shutil.copy2(construit(bundle / "ostrel", "ostrel"), dossier))
    for partie in ("python", "racine", "extensions-web", "modules"):
        (dossier / partie).symlink_to(bundle / partie)
    if request.param == "tronquees":
        shutil.copytree(bundle / "ggml", dossier / "ggml")
        for variante in (dossier / "ggml").iterdir():
            os.truncate(variante, 4096)
    monkeypatch.setattr(harnais, "programme", lambda: chemin)
    return chemin


def test_sans_variante_utilisable_la_dictee_echoue_au_chargement_et_la_coquille_continue(
        lancer_ostrel, port_accorde, programme_sans_variantes, modele, profil, sans_serveur_audio):
    placer_modele(profil, modele)
    ostrel = ouvrir_panneau(lancer_ostrel, sans_serveur_audio)
    echec = {"type": "erreur", "message": "le modèle de dictée ne se charge pas (Failed to create a new whisper context.)"}
    ostrel.cliquer("#dictee-demarrer")
    assert attendre_evenements(ostrel, fins(1)) == [echec]
    ostrel.cliquer("#dictee-demarrer")
    assert attendre_evenements(ostrel, fins(2)) == [echec, echec]
    # The shell still answers, and said nothing on its error stream.
    poster(ostrel, {"action": "arreter"})
    assert attendre_evenements(ostrel, fins(3)) == [echec, echec, {"type": "fin"}]
    assert ostrel.erreurs() == ""
