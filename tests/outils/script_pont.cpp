// Prints the page bridge script for a port and an invoke-bridge name, so that the page
// tests can run the very text the shell installs.
#include <iostream>

#include "application/chemins.h"
#include "navigation/navigation.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: script_pont PORT NOM_DU_PONT\n";
    return 2;
  }
  std::cout << ostrel::script_pont(ostrel::analyser_port(argv[1]), argv[2]);
  return 0;
}
