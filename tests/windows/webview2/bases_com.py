#!/usr/bin/env python3
"""Writes the bases of the tests' doubles of the WebView2 SDK's interfaces, from the SDK's own
WebView2.h: for each interface named, a class Base<Name> that implements every method of the
interface and of those it derives from (IUnknown aside) as E_NOTIMPL, and `connue(iid)`, true for
the IIDs of that chain. A double then overrides only what its test uses.

    bases_com.py WebView2.h SORTIE.h Interface...
"""
import re
import sys

entete, sortie, *noms = sys.argv[1:]
texte = open(entete, encoding="utf-8").read()

blocs = {}
for m in re.finditer(r'MIDL_INTERFACE\("[^"]+"\)\s*(\w+)\s*:\s*public\s+(\w+)\s*\{\s*public:(.*?)\n    \};',
                     texte, re.S):
    methodes = re.findall(r'virtual\s+(?:/\*.*?\*/\s*)?(\w+)\s+STDMETHODCALLTYPE\s+(\w+)\s*\((.*?)\)\s*=\s*0;',
                          m.group(3), re.S)
    blocs[m.group(1)] = (m.group(2), methodes)


def types_seuls(parametres):
    """The parameter list without the parameters' names, which the bases never use."""
    parametres = re.sub(r'/\*.*?\*/', '', parametres).strip()
    if parametres in ('', 'void'):
        return ''
    return ', '.join(re.match(r'(.*?)\w+$', p.strip(), re.S).group(1).strip() for p in parametres.split(','))


lignes = ['// Made at build time by tests/windows/webview2/bases_com.py from the SDK\'s WebView2.h.',
          '#pragma once', '', '#include <WebView2.h>', '']
for nom in noms:
    chaine, methodes, actuel = [], [], nom
    while actuel != 'IUnknown':
        if actuel not in blocs:
            sys.exit(f'{entete}: interface {actuel} introuvable')
        chaine.append(actuel)
        base, propres = blocs[actuel]
        methodes = propres + methodes
        actuel = base
    lignes.append(f'class Base{nom} : public {nom} {{')
    lignes.append(' public:')
    iids = ' || '.join(f'iid == IID_{i}' for i in ['IUnknown'] + chaine)
    lignes.append(f'  static bool connue(REFIID iid) {{ return {iids}; }}')
    for retour, methode, parametres in methodes:
        lignes.append(f'  {retour} STDMETHODCALLTYPE {methode}({types_seuls(parametres)}) override {{ return E_NOTIMPL; }}')
    lignes += ['};', '']
open(sortie, 'w', encoding='utf-8').write('\n'.join(lignes))
