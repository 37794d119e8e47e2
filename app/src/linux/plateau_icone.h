#pragma once

#include "commun/resultat.h"
#include "linux/possession_glib.h"

typedef struct _GdkPixbuf GdkPixbuf;
typedef struct _GVariant GVariant;

namespace ostrel::plateforme_linux {

// The application icon, decoded from the embedded 256 px PNG. Failure: a ready-to-show reason.
Resultat<ObjetG<GdkPixbuf>> icone_application();

// The StatusNotifierItem "IconPixmap" value (a(iiay), ARGB32 in network byte order) at a few
// sizes; a new floating reference.
GVariant* pixmaps_sni(GdkPixbuf* icone);

}  // namespace ostrel::plateforme_linux
