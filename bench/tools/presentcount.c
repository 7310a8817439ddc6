// Preloaded into the game (LD_PRELOAD), counts the frames it shows: calls of
// SDL_RenderPresent between TESSORA_COUNT_FROM and TESSORA_COUNT_TO seconds after the
// process started, written to the file TESSORA_COUNT_OUT at exit. Works the same on
// any build of the game, so a build without its own frame statistics can be measured.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double start = -1;
static unsigned long counted = 0, total = 0;

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

__attribute__((constructor)) static void Begin(void) { start = Now(); }

static double Env(const char* name, double fallback) {
  const char* v = getenv(name);
  return v ? atof(v) : fallback;
}

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*) = 0;
  if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_RenderPresent");
  const double t = Now() - start;
  ++total;
  if (t >= Env("TESSORA_COUNT_FROM", 0) && t < Env("TESSORA_COUNT_TO", 1e12)) ++counted;
  real(renderer);
}

__attribute__((destructor)) static void End(void) {
  const char* out = getenv("TESSORA_COUNT_OUT");
  if (!out) return;
  FILE* f = fopen(out, "w");
  if (!f) return;
  fprintf(f, "presents=%lu total=%lu\n", counted, total);
  fclose(f);
}
