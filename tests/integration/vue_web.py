"""A webview in a window, driven from tests through the GLib main loop with bounded waits."""

import json

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

DELAI_S = 20


class Vue:
    """`scripts` run at the start of every main-frame document, in order, as the shell's
    initialization script does. With `retenir_navigations`, every navigation after a load
    made by `charger` is recorded in `navigations` and denied."""

    def __init__(self, scripts=(), retenir_navigations=False):
        contenus = WebKit2.UserContentManager()
        for source in scripts:
            contenus.add_script(WebKit2.UserScript.new(
                source, WebKit2.UserContentInjectedFrames.TOP_FRAME,
                WebKit2.UserScriptInjectionTime.START, None, None))
        self.fenetre = Gtk.Window()
        self.web = WebKit2.WebView(user_content_manager=contenus)
        self.fenetre.add(self.web)
        self.fenetre.show_all()
        self.navigations = []
        self._chargement = None
        if retenir_navigations:
            self.web.connect("decide-policy", self._decider)

    def _decider(self, _web, decision, genre):
        if genre != WebKit2.PolicyDecisionType.NAVIGATION_ACTION:
            return False
        uri = decision.get_navigation_action().get_request().get_uri()
        if uri == self._chargement:
            self._chargement = None
            return False
        self.navigations.append(uri)
        decision.ignore()
        return True

    def _attendre(self, demarrer):
        """Runs `demarrer(fin)` then the loop until fin(valeur) is called; returns valeur."""
        boucle = GLib.MainLoop()
        resultat = {}

        def fin(valeur):
            resultat.setdefault("valeur", valeur)
            boucle.quit()

        def trop_tard():
            boucle.quit()
            return False

        minuterie = GLib.timeout_add_seconds(DELAI_S, trop_tard)
        demarrer(fin)
        if "valeur" not in resultat:
            boucle.run()
        if "valeur" in resultat:
            GLib.source_remove(minuterie)
        assert "valeur" in resultat, "the engine did not answer in time"
        return resultat["valeur"]

    def charger(self, uri):
        ids = []
        self._chargement = uri

        def demarrer(fin):
            def change(_web, evenement):
                if evenement == WebKit2.LoadEvent.FINISHED:
                    fin(True)

            def echec(_web, _evenement, _uri, erreur):
                fin(erreur.message)
                return False

            ids.append(self.web.connect("load-changed", change))
            ids.append(self.web.connect("load-failed", echec))
            self.web.load_uri(uri)

        try:
            assert self._attendre(demarrer) is True
        finally:
            for i in ids:
                self.web.disconnect(i)
        self.navigations.clear()

    def evaluer(self, script):
        """Value of a script whose result is a JSON text."""

        def demarrer(fin):
            def fini(web, resultat):
                fin(web.evaluate_javascript_finish(resultat).to_string())

            self.web.evaluate_javascript(script, -1, None, None, None, fini)

        return json.loads(self._attendre(demarrer))

    def attendre_navigation(self):
        """The first navigation recorded since the last load (waits for it)."""

        def demarrer(fin):
            def verifier():
                if self.navigations:
                    fin(self.navigations[0])
                    return False
                return True

            if verifier():
                GLib.timeout_add(20, verifier)

        return self._attendre(demarrer)

    def fermer(self):
        self.fenetre.destroy()
