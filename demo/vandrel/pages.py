"""The dashboard's HTML pages. Parts marked data-vivant are refreshed by tableau.js."""

from __future__ import annotations

from html import escape

from .etat import IA_ID, IA_NOM, Annonce, Etat

TEXTES_VM = {
    "Stopped": "arrêtée",
    "Starting": "démarrage…",
    "Running": "démarrée",
    "Stopping": "arrêt en cours…",
}


def _page(etat: Etat, titre: str, contenu: str, script: str = "") -> str:
    scripts = '<script src="/statique/tableau.js" defer></script>'
    if script:
        scripts += f'<script src="/statique/{script}" defer></script>'
    return f"""<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{escape(titre)} · Vandrel</title>
<link rel="icon" href="/statique/icone.svg">
<link rel="stylesheet" href="/statique/style.css">
{scripts}
</head>
<body data-version="{etat.version}">
<header class="entete">
  <a class="marque" href="/"><img src="/statique/icone.svg" alt="" width="28" height="28">Vandrel</a>
  <nav>
    <a href="/">Accueil</a>
    <a href="/navigateur">Navigateur</a>
    <a href="/dictee">Dictée</a>
  </nav>
  <span id="presence" class="presence"></span>
</header>
<main>
<h1>{escape(titre)}</h1>
{contenu}
</main>
<footer>Vandrel, démonstration : les annonces, l'assistant et la machine virtuelle sont simulés.</footer>
</body>
</html>
"""


def _formulaire(action: str, bouton: str, champs: dict[str, str] | None = None,
                classe: str = "", actif: bool = True, ident: str = "") -> str:
    caches = "".join(f'<input type="hidden" name="{escape(k)}" value="{escape(v)}">' for k, v in (champs or {}).items())
    attributs = (f' class="{classe}"' if classe else "") + (f' id="{ident}"' if ident else "") + ("" if actif else " disabled")
    return f'<form method="post" action="{action}" data-api>{caches}<button type="submit"{attributs}>{escape(bouton)}</button></form>'


def _annonce(annonce: Annonce, decisions: bool) -> str:
    boutons = ""
    if decisions:
        boutons = ('<div class="actions">'
                   + _formulaire("/api/annonce", "Retenir", {"id": annonce.id, "decision": "retenue"})
                   + _formulaire("/api/annonce", "Écarter", {"id": annonce.id, "decision": "ecartee"}, "discret")
                   + "</div>")
    return (f'<li class="annonce"><div><strong>{escape(annonce.titre)}</strong>'
            f'<span class="doux">{escape(annonce.entreprise)} · {escape(annonce.lieu)}</span></div>{boutons}</li>')


def accueil(etat: Etat) -> str:
    en_cours, etape, vm = etat.en_cours, etat.etape, etat.vm
    progression = ""
    if en_cours:
        progression = f'<p class="en-cours"><span class="rotor" aria-hidden="true"></span>{escape(etape or en_cours)}…</p>'
    a_trancher, retenues = etat.a_trancher(), etat.retenues()
    liste = ('<ul class="annonces">' + "".join(_annonce(a, True) for a in a_trancher) + "</ul>"
             if a_trancher else '<p class="doux">Rien à trancher.</p>')
    if retenues:
        liste += (f"<details><summary>Annonces retenues ({len(retenues)})</summary>"
                  '<ul class="annonces">' + "".join(_annonce(a, False) for a in retenues) + "</ul></details>")
    connecte = etat.connecte
    action_vm = "arreter" if vm == "Running" else "demarrer"
    libelle_vm = "Arrêter la machine virtuelle" if vm == "Running" else "Démarrer la machine virtuelle"
    profil = etat.profil
    if profil:
        details = "".join(f"<dt>{escape(str(k))}</dt><dd>{escape(_texte(v))}</dd>" for k, v in profil.items())
        profil_html = f"<dl>{details}</dl>"
    else:
        profil_html = f'<p class="doux">Aucun profil dans {escape(str(etat.racine))}.</p>'
    contenu = f"""
<div class="grille">
<section class="carte" id="carte-passage" data-vivant>
  <h2>Passage</h2>
  <p class="grand" id="texte-passage">{escape(etat.texte_passage())}</p>
  {progression}
  {_formulaire("/api/passage", "Lancer un passage", actif=not en_cours, ident="bouton-passage")}
</section>
<section class="carte" id="carte-assistant" data-vivant>
  <h2>Assistant</h2>
  <p><span class="voyant {'allume' if connecte else ''}"></span>{IA_NOM} : {'connecté' if connecte else 'pas connecté'}</p>
  <a class="bouton discret" href="/?connexion={IA_ID}">{'Se reconnecter' if connecte else 'Se connecter'} à {IA_NOM}…</a>
</section>
<section class="carte" id="carte-vm" data-vivant>
  <h2>Machine virtuelle</h2>
  <p><span class="voyant {'allume' if vm == 'Running' else ''}"></span>Machine virtuelle : {TEXTES_VM.get(vm, vm)}</p>
  <div class="actions">
  {_formulaire("/api/vm", libelle_vm, {"action": action_vm}, actif=vm in ("Running", "Stopped") and not en_cours)}
  <a class="bouton discret" href="/navigateur">Voir son navigateur</a>
  </div>
</section>
</div>
<section class="carte" id="carte-annonces" data-vivant>
  <h2>Annonces à trancher <span class="pastille" id="nombre-a-trancher">{len(a_trancher)}</span></h2>
  {liste}
</section>
<section class="carte" id="essais">
  <h2>Essais de l'application</h2>
  <ul class="essais">
    <li><a id="lien-exterieur" href="https://example.org/" target="_blank" rel="noopener">Ouvrir example.org</a>
        <span class="doux">site extérieur : il s'ouvre dans le navigateur du système</span></li>
    <li><a id="lien-dictee" href="/dictee" target="_blank">Ouvrir la dictée</a>
        <span class="doux">page du tableau de bord, lien vers un nouvel onglet</span></li>
    <li><button type="button" class="discret" id="bouton-fenetre" data-ouvrir="/navigateur">Ouvrir le navigateur de la machine virtuelle</button>
        <span class="doux">par window.open</span></li>
    <li><a id="lien-rapport" href="/telecharger/rapport.pdf">Télécharger le rapport (PDF)</a>
        <span class="doux">enregistré dans Téléchargements</span></li>
    <li>{_formulaire("/api/page", "Aller au navigateur par l'application", {"page": "navigateur"}, "discret", ident="bouton-page")}
        <span class="doux">le serveur demande à l'application d'ouvrir la page</span></li>
    <li>{_formulaire("/api/recharger", "Faire recharger l'accueil par l'application", classe="discret", ident="bouton-recharger")}</li>
  </ul>
</section>
<section class="carte" id="profil">
  <h2>Profil de recherche</h2>
  {profil_html}
</section>
"""
    return _page(etat, "Tableau de bord", contenu)


def connexion(etat: Etat, identifiant: str) -> str:
    if identifiant != IA_ID:
        corps = (f"<p>Compte d'assistant inconnu : « {escape(identifiant)} ».</p>"
                 '<a class="bouton" href="/">Retour à l\'accueil</a>')
    elif etat.connecte:
        corps = (f"<p>Tu es connecté à {IA_NOM}.</p>"
                 '<div class="actions">'
                 + _formulaire("/api/connexion", "Se déconnecter", {"connecte": "0", "retour": f"/?connexion={IA_ID}"}, "discret")
                 + '<a class="bouton" href="/">Retour à l\'accueil</a></div>')
    else:
        corps = (f"<p>Connecte ton compte {IA_NOM} : l'assistant trie les annonces et prépare tes candidatures.</p>"
                 '<p class="doux">Démonstration : aucun identifiant n\'est demandé ni envoyé.</p>'
                 '<div class="actions">'
                 + _formulaire("/api/connexion", f"Se connecter à {IA_NOM}", {"connecte": "1", "retour": "/"}, ident="bouton-connecter")
                 + '<a class="bouton discret" href="/">Annuler</a></div>')
    contenu = f'<section class="carte etroite" id="connexion" data-vivant><h2>{IA_NOM}</h2>{corps}</section>'
    return _page(etat, f"Connexion à {IA_NOM}", contenu)


def navigateur(etat: Etat) -> str:
    vm = etat.vm
    if vm == "Running":
        recentes = "".join(f"<li><strong>{escape(a.titre)}</strong> <span class=\"doux\">{escape(a.entreprise)}, "
                           f"{escape(a.lieu)}</span></li>" for a in etat.annonces[-3:][::-1])
        activite = f"<p class=\"en-cours\">{escape(etat.etape or etat.en_cours)}…</p>" if etat.en_cours else ""
        corps = f"""
<div class="ecran-vm">
  <div class="barre-vm"><span class="feux" aria-hidden="true"><i></i><i></i><i></i></span>
    <span class="adresse-vm">https://emplois.example.net/recherche?q=C%2B%2B&amp;lieu=Auvergne-Rh%C3%B4ne-Alpes</span></div>
  <div class="page-vm">{activite}<h3>Dernières annonces</h3><ul>{recentes}</ul></div>
</div>"""
    elif vm in ("Starting", "Stopping"):
        corps = f'<p class="en-cours"><span class="rotor" aria-hidden="true"></span>Machine virtuelle : {TEXTES_VM[vm]}</p>'
    else:
        corps = ("<p>La machine virtuelle est arrêtée : son navigateur n'est pas visible.</p>"
                 + _formulaire("/api/vm", "Démarrer la machine virtuelle", {"action": "demarrer", "retour": "/navigateur"}))
    contenu = f'<section class="carte" id="navigateur" data-vivant>{corps}</section>'
    return _page(etat, "Navigateur de la machine virtuelle", contenu)


def dictee(etat: Etat) -> str:
    contenu = """
<section class="carte" id="dictee">
  <p id="dictee-absente" class="avis" hidden>La dictée n'est disponible que dans l'application Ostrel : ce navigateur ne la propose pas.</p>
  <div class="actions">
    <button type="button" id="dictee-demarrer">Démarrer la dictée</button>
    <button type="button" id="dictee-arreter" class="discret" disabled>Arrêter</button>
  </div>
  <p id="dictee-etat" class="doux">Appuie sur « Démarrer la dictée » puis parle en français.</p>
  <p id="dictee-partiel" class="partiel" aria-live="polite"></p>
  <div id="dictee-erreur" class="avis erreur" hidden>
    <p id="dictee-erreur-texte"></p>
    <button type="button" id="dictee-reglages" hidden>Ouvrir les réglages du micro</button>
  </div>
  <label for="dictee-texte">Texte dicté</label>
  <textarea id="dictee-texte" rows="8" placeholder="Le texte reconnu s'ajoute ici."></textarea>
  <details><summary>Événements reçus</summary><ol id="dictee-journal"></ol></details>
</section>
"""
    return _page(etat, "Dictée", contenu, "dictee.js")


def introuvable(etat: Etat) -> str:
    return _page(etat, "Page introuvable",
                 '<section class="carte etroite"><p>Cette page n\'existe pas.</p>'
                 '<a class="bouton" href="/">Retour à l\'accueil</a></section>')


def _texte(valeur) -> str:
    return ", ".join(map(str, valeur)) if isinstance(valeur, list) else str(valeur)
