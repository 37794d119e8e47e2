"""The built-in page as the shell serves it: a message reaches the screen unchanged, whether it
comes in the address (parameter "m") or through a script call of `window.montrer`.

The shell builds both deliveries itself (`montrer`); here they are made the way it makes them,
compact JSON with members in the order ecran, note, texte."""

import json
import urllib.parse

import pytest

from harnais import ADRESSE_ECRAN

TEXTES = [
    'Il a dit "non", puis \'peut-être\'',
    "C:\\Users\\zoé\\offres \\n \\u00e9 \\\\",
    "ligne 1\nligne 2\r\nligne 3\ttabulée",
    "Tom & Jerry + 1 = 2 %20 ?m=x#y",
    "Éléonore à Noël : ça coûte 5 € — œuvre… 求职 🚀",
    "séparateurs\u2028de\u2029ligne",
    "<b>pas du HTML</b> &amp;",
]


def json_compact(message):
    return json.dumps(message, ensure_ascii=False, separators=(",", ":"))


def livrer(ostrel, voie, message):
    texte = json_compact(message)
    if voie == "adresse":
        ostrel.aller(ADRESSE_ECRAN + "?" + urllib.parse.urlencode({"m": texte}, quote_via=urllib.parse.quote_plus))
    else:
        ostrel.js("window.montrer && window.montrer(" + texte + ")")


@pytest.mark.parametrize("voie", ["adresse", "script"])
def test_les_textes_arrivent_inchanges(ostrel, voie):
    for texte, note in zip(TEXTES, TEXTES[1:] + TEXTES[:1]):
        livrer(ostrel, voie, {"ecran": "erreur", "note": note, "texte": texte})
        assert ostrel.js("return [titre.textContent, detail.textContent, note.textContent, note.hidden]") \
            == ["Le tableau de bord ne s'affiche pas", texte, note, False], texte
