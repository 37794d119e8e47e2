// The whole Windows program for the tests: the real composition root with the test window engine
// (moteur_essai.h) in place of WebView2, which Wine lacks, and the probe (sonde_essai.h) through
// which the test reads the tray and answers the message boxes.
#include <windows.h>

#include "moteur_essai.h"
#include "sonde_essai.h"
#include "windows/programme_windows.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  ostrel::essais_windows::MoteurEssai moteur;
  ostrel::essais_windows::lancer_sonde(moteur);
  ostrel::plateforme_windows::executer_programme(moteur);
}
