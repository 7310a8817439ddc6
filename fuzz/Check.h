#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

// A broken property: print what broke and abort, so libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(cond, what)                                                               \
  do {                                                                                       \
    if (!(cond)) {                                                                           \
      std::fprintf(stderr, "property broken at %s:%d: %s\n  %s\n", __FILE__, __LINE__, #cond, \
                   std::string(what).c_str());                                               \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)
