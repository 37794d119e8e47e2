"""A one-page PDF report, written by hand (no library): header, objects, cross-reference table."""

from __future__ import annotations

import time

from .etat import Etat


def _chaine(texte: str) -> bytes:
    # Helvetica with WinAnsiEncoding covers French; PDF strings escape \ ( ).
    octets = texte.encode("cp1252", errors="replace")
    return b"(" + octets.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)") + b")"


def _contenu(lignes: list[tuple[int, str]]) -> bytes:
    flux = [b"BT", b"56 780 Td"]
    for rang, (taille, texte) in enumerate(lignes):
        if rang:
            flux.append(b"0 -%d Td" % (taille + 10))
        flux.append(b"/F1 %d Tf %s Tj" % (taille, _chaine(texte)))
    flux.append(b"ET")
    return b"\n".join(flux)


def document_pdf(lignes: list[tuple[int, str]]) -> bytes:
    """`lignes`: (font size, text) from top to bottom."""
    contenu = _contenu(lignes)
    objets = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
        b"/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        b"<< /Length %d >>\nstream\n%s\nendstream" % (len(contenu), contenu),
    ]
    sortie = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    positions = []
    for numero, objet in enumerate(objets, 1):
        positions.append(len(sortie))
        sortie += b"%d 0 obj\n%s\nendobj\n" % (numero, objet)
    debut_xref = len(sortie)
    sortie += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objets) + 1)
    for position in positions:
        sortie += b"%010d 00000 n \n" % position
    sortie += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objets) + 1, debut_xref)
    return bytes(sortie)


def rapport_pdf(etat: Etat) -> bytes:
    a_trancher, retenues = etat.a_trancher(), etat.retenues()
    lignes = [
        (20, "Rapport de recherche d'emploi"),
        (11, f"Vandrel (démonstration), le {time.strftime('%d/%m/%Y à %H:%M')}"),
        (11, etat.texte_passage()),
        (14, f"Annonces à trancher : {len(a_trancher)}"),
        *_liste(a_trancher),
        (14, f"Annonces retenues : {len(retenues)}"),
        *_liste(retenues),
    ]
    return document_pdf(lignes)


def _liste(annonces: list, plafond: int = 12) -> list[tuple[int, str]]:
    # One page only: long lists are cut.
    lignes = [(11, f"- {a.titre}, {a.entreprise} ({a.lieu})") for a in annonces[:plafond]]
    if len(annonces) > plafond:
        lignes.append((11, f"… et {len(annonces) - plafond} autre(s)"))
    return lignes
