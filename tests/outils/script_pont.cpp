// Prints the page bridge script for a port, so that the page tests can run the very text the
// shell installs.
#include <iostream>

#include "application/chemins.h"
#include "navigation/navigation.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: script_pont PORT\n";
    return 2;
  }
  std::cout << ostrel::script_pont(ostrel::analyser_port(argv[1]));
  return 0;
}
