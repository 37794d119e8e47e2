"""A minimal org.kde.StatusNotifierWatcher, as a desktop panel runs one.

Prints "pret" once it owns the watcher name, then "enregistre <service>" for every item that
registers. Ends on SIGTERM or when its standard input closes.
"""

import sys

from gi.repository import Gio, GLib

INTROSPECTION = """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
</interface></node>"""


def main():
    boucle = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    elements = []

    def appel(_bus, _expediteur, _chemin, _interface, methode, parametres, invocation):
        if methode == "RegisterStatusNotifierItem":
            service = parametres.unpack()[0]
            elements.append(service)
            print("enregistre", service, flush=True)
        invocation.return_value(None)

    def propriete(_bus, _expediteur, _chemin, _interface, nom):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", elements),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0),
        }[nom]

    interface = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION).interfaces[0]
    bus.register_object("/StatusNotifierWatcher", interface, appel, propriete, None)
    Gio.bus_own_name_on_connection(
        bus, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
        lambda *_: print("pret", flush=True),
        lambda *_: (print("nom refusé", flush=True), boucle.quit()))
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, lambda: boucle.quit() or False)
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP,
                      lambda canal, condition: bool(canal.readline()) or boucle.quit() or False)
    boucle.run()


if __name__ == "__main__":
    main()
