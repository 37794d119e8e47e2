// Test build of the program: a stop waits 3 s for the back end instead of 270 s, so that the
// end-to-end test of a back end that never answers "quitter" stays short.
#include "superviseur/supervision.h"

const std::chrono::milliseconds ostrel::DELAI_SURVEILLANCE = std::chrono::seconds(3);
