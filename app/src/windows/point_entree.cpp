// ostrel.exe: the program on the WebView2 runtime installed on the machine.
#include <windows.h>

#include "windows/dossiers_windows.h"
#include "windows/programme_windows.h"
#include "windows/webview2/moteur_webview2.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace ostrel::plateforme_windows;
  MoteurWebView2 moteur(DossiersWindows().dossier_executable());
  executer_programme(moteur);
}
