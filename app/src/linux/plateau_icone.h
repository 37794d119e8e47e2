#pragma once

typedef struct _GdkPixbuf GdkPixbuf;
typedef struct _GVariant GVariant;

namespace ostrel::plateforme_linux {

// The application icon, decoded from the embedded 256 px PNG; the caller owns the reference.
// Throws std::runtime_error with a ready-to-show reason.
GdkPixbuf* icone_application();

// The StatusNotifierItem "IconPixmap" value (a(iiay), ARGB32 in network byte order) at a few
// sizes; a new floating reference.
GVariant* pixmaps_sni(GdkPixbuf* icone);

}  // namespace ostrel::plateforme_linux
