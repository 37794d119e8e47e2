#!/usr/bin/env python3
"""The include check against a small tree with one fault of each kind (couches_fautives/)."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from verifier_couches import fautes  # noqa: E402

ATTENDUES = [
    "commun/condition.h:3: platform condition in portable code",
    "linux/fenetre.cpp:1: includes application/application.h: only the composition root assembles the application",
    "navigation/mauvais_sens.h:3: includes application/application.h, a layer above navigation",
    "navigation/url.cpp:1: includes linux/gtk.h, another platform's or from portable code",
    "navigation/url.cpp:3: includes plateforme/curl/client.h, another platform's or from portable code",
    "plateforme/curl/client.h:2: includes linux/gtk.h, another platform's or from portable code",
]

trouvees = fautes(Path(__file__).parent / "couches_fautives")
if trouvees != ATTENDUES:
    print("\n".join(["expected:", *ATTENDUES, "found:", *trouvees]))
    sys.exit(1)
