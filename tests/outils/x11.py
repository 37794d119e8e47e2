"""The few X11 requests the tests and benchmarks need, through libX11 and ctypes.

xdotool covers window search; what it lacks is asking a window to close the way a window
manager's close button does (a WM_DELETE_WINDOW client message, which GTK turns into its
"delete-event"), and reading screen pixels fast enough to poll for a painted page.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")

_Affichage = ctypes.c_void_p
_Fenetre = ctypes.c_ulong
_Atome = ctypes.c_ulong

_x11.XOpenDisplay.restype = _Affichage
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [_Affichage]
_x11.XDefaultRootWindow.restype = _Fenetre
_x11.XDefaultRootWindow.argtypes = [_Affichage]
_x11.XInternAtom.restype = _Atome
_x11.XInternAtom.argtypes = [_Affichage, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [_Affichage, _Fenetre, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_x11.XFlush.argtypes = [_Affichage]
_x11.XSync.argtypes = [_Affichage, ctypes.c_int]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [_Affichage, _Fenetre, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                           ctypes.c_ulong, ctypes.c_int]
_x11.XDestroyImage.argtypes = [ctypes.c_void_p]

_CLIENT_MESSAGE = 33
_Z_PIXMAP = 2
_TOUS_LES_PLANS = 0xFFFFFFFF
_AUCUN_MASQUE = 0


class _MessageClient(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", _Affichage),
        ("window", _Fenetre),
        ("message_type", _Atome),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
    ]


class _Evenement(ctypes.Union):
    # XEvent is padded to 24 longs.
    _fields_ = [("client", _MessageClient), ("remplissage", ctypes.c_long * 24)]


class _Image(ctypes.Structure):
    # The leading members of XImage, up to what reading ZPixmap data needs.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


class Ecran:
    """One connection to the display named by DISPLAY."""

    def __init__(self, nom: str | None = None):
        nom = nom or os.environ.get("DISPLAY", "")
        self._affichage = _x11.XOpenDisplay(nom.encode())
        if not self._affichage:
            raise RuntimeError(f"affichage X {nom!r} inaccessible")
        self._racine = _x11.XDefaultRootWindow(self._affichage)

    def fermer(self) -> None:
        if self._affichage:
            _x11.XCloseDisplay(self._affichage)
            self._affichage = None

    def __enter__(self) -> "Ecran":
        return self

    def __exit__(self, *_) -> None:
        self.fermer()

    def demander_fermeture(self, fenetre: int) -> None:
        """Sends WM_DELETE_WINDOW to a top-level window, as a window manager's close button does."""
        protocoles = _x11.XInternAtom(self._affichage, b"WM_PROTOCOLS", 0)
        suppression = _x11.XInternAtom(self._affichage, b"WM_DELETE_WINDOW", 0)
        evenement = _Evenement()
        evenement.client.type = _CLIENT_MESSAGE
        evenement.client.window = fenetre
        evenement.client.message_type = protocoles
        evenement.client.format = 32
        evenement.client.l[0] = suppression
        evenement.client.l[1] = 0  # CurrentTime
        _x11.XSendEvent(self._affichage, fenetre, 0, _AUCUN_MASQUE, ctypes.byref(evenement))
        _x11.XSync(self._affichage, 0)

    def pixels(self, x: int, y: int, largeur: int, hauteur: int, pas: int = 1) -> list[tuple[int, int, int]]:
        """RGB pixels of a screen region, row by row, one pixel in `pas` each way (32-bit TrueColor)."""
        adresse = _x11.XGetImage(self._affichage, self._racine, x, y, largeur, hauteur, _TOUS_LES_PLANS, _Z_PIXMAP)
        if not adresse:
            raise RuntimeError("XGetImage a échoué")
        try:
            image = _Image.from_address(adresse)
            if image.bits_per_pixel != 32 or image.byte_order != 0:
                raise RuntimeError("seuls les écrans 32 bits petit-boutistes sont pris en charge")
            brut = ctypes.string_at(image.data, image.bytes_per_line * image.height)
            resultat = []
            for ligne in range(0, image.height, pas):
                debut = ligne * image.bytes_per_line
                for colonne in range(0, image.width, pas):
                    i = debut + 4 * colonne
                    resultat.append((brut[i + 2], brut[i + 1], brut[i]))
            return resultat
        finally:
            _x11.XDestroyImage(adresse)
