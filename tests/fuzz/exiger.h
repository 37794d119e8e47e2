#pragma once

#include <cstdio>
#include <cstdlib>

// A property every input must keep; a broken one is reported as a crash, with the input saved.
#define EXIGER(condition)                                                                        \
  do {                                                                                           \
    if (!(condition)) {                                                                          \
      std::fprintf(stderr, "%s:%d: propriété non tenue : %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                              \
    }                                                                                            \
  } while (false)
