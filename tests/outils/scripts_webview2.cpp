// Prints, as a JSON array in the order they run, the scripts that every document of the Windows
// program's webview gets for a dashboard port: the Windows program's own script sources, built
// natively, so that the Chromium tests run the very texts the program installs.
#include <iostream>

#include <nlohmann/json.hpp>

#include "application/chemins.h"
#include "navigation/navigation.h"
#include "windows/webview2/textes_scripts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: scripts_webview2 PORT\n";
    return 2;
  }
  const auto port = ostrel::analyser_port(argv[1]);
  std::cout << nlohmann::json(ostrel::plateforme_windows::scripts_documents(ostrel::script_pont(port))).dump();
  return 0;
}
