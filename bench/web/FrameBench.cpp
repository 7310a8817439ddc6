// The frame benchmark in a browser: the game frame of the frame benchmarks (a 5 x 5
// board, a card held by a moving finger) in the page's canvas, against the same picture
// drawn straight with SDL on the same renderer (?bare). The page (bench.html) reads
// the frame times; web/bench.mjs drives it in chromium with the phone emulated.
#include <SDL.h>
#include <emscripten/emscripten.h>

#include <memory>

#include "bench/GameBenchScene.h"
#include "engine/render/SdlRenderer.h"

namespace {

struct Bench {
  std::unique_ptr<GameBenchScene> scene;
  std::unique_ptr<BareFrame> bare;
  double callbackMs = 0;  // summed time inside the frame callback
  int frames = 0;
};

Bench& B() {
  static Bench* b = new Bench();
  return *b;
}

void Frame() {
  Bench& b = B();
  const double start = emscripten_get_now();
  if (b.bare)
    b.bare->Draw();
  else
    b.scene->Frame(true);
  b.callbackMs += emscripten_get_now() - start;
  ++b.frames;
}

}  // namespace

extern "C" {
// Frames drawn and the mean time spent inside the frame callback since the last call.
EMSCRIPTEN_KEEPALIVE double tessora_bench_callback_ms() {
  Bench& b = B();
  const double mean = b.frames ? b.callbackMs / b.frames : 0;
  b.callbackMs = 0;
  b.frames = 0;
  return mean;
}
}

int main(int argc, char** argv) {
  const bool bare = argc > 1 && std::string(argv[1]) == "--bare";
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  Bench& b = B();
  b.scene = std::make_unique<GameBenchScene>(true);
  if (bare) b.bare = std::make_unique<BareFrame>(*b.scene, true, b.scene->renderer().sdlRenderer());
  EM_ASM({ Module.onBenchReady && Module.onBenchReady(); });
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
