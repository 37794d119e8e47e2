#pragma once

#include <windows.h>

#include "commun/resultat.h"
#include "windows/possession_windows.h"

namespace ostrel::plateforme_windows {

// The system's two icon sizes: title bar and notification area (SM_CXSMICON), Alt+Tab and
// taskbar (SM_CXICON).
enum class TailleIcone { petite, grande };

// The running program's application icon at `taille` for `dpi`: the image of that size, or the
// nearest one scaled (LoadImage; mingw-w64 has no import of LoadIconWithScaleDown). A metric below
// 1 counts as the size at 96 DPI. Failure (no icon in the program): the system's text.
Resultat<PoigneeIcone> icone_programme(TailleIcone taille, UINT dpi);

}  // namespace ostrel::plateforme_windows
