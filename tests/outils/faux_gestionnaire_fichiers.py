"""Stands in for the desktop's file manager on the session bus: owns org.freedesktop.FileManager1
and appends the arguments of every ShowItems call to a file, one JSON line per call.

Usage: faux_gestionnaire_fichiers.py JOURNAL. Prints "pret" once the name is owned; ends on SIGTERM.
"""

import json
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>
"""


def main() -> None:
    journal = sys.argv[1]
    boucle = GLib.MainLoop()

    def appel(_connexion, _emetteur, _chemin, _interface, methode, parametres, invocation):
        with open(journal, "a", encoding="utf-8") as sortie:
            sortie.write(json.dumps({"methode": methode, "uris": list(parametres[0])}) + "\n")
        invocation.return_value(None)

    def acquis(connexion, _nom):
        print("pret", flush=True)

    def perdu(_connexion, _nom):
        print("nom refusé", file=sys.stderr, flush=True)
        boucle.quit()

    def sur_bus(connexion, _nom):
        noeud = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
        connexion.register_object("/org/freedesktop/FileManager1", noeud.interfaces[0], appel, None, None)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.FileManager1", Gio.BusNameOwnerFlags.NONE,
                     sur_bus, acquis, perdu)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: boucle.quit() or False)
    boucle.run()


if __name__ == "__main__":
    main()
