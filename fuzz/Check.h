#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A broken property: print what broke and abort, so libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(cond, what)                                                               \
  do {                                                                                       \
    if (!(cond)) {                                                                           \
      std::fprintf(stderr, "property broken at %s:%d: %s\n  %s\n", __FILE__, __LINE__, #cond, \
                   std::string(what).c_str());                                               \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)

// The data folder of a target: the one scripts/fuzz hands over in TESSORA_FUZZ_DATA_DIR
// (it removes it afterwards; libFuzzer may leave through _Exit, past any clean-up of
// ours), else a new one, in memory where /dev/shm is there, since every save syncs.
inline std::string FuzzDataDir(const std::string& tag) {
  if (const char* given = std::getenv("TESSORA_FUZZ_DATA_DIR"); given && *given) return given;
  for (std::string dir : {"/dev/shm/tessora-fuzz-" + tag + "-XXXXXX", "/tmp/tessora-fuzz-" + tag + "-XXXXXX"})
    if (mkdtemp(dir.data())) return dir;
  std::abort();
}
