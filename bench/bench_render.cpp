// Frame cost of the renderer against the bare SDL calls it makes.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace {

// Compares the engine's frame with the same layout drawn by direct SDL calls, and with a step of a
// runtime that has no scene. Cell and the shared sprite and label counts place the items alike in
// both drawn versions, so the gap between their times reflects the engine's own work. Setup,
// including font and texture creation in the SDL version, happens before the timed loops.
constexpr int kW = 1080, kH = 1920, kSprites = 60, kLabels = 30;
constexpr double kDt = 1.0 / 60;

// Sprite i's world centre on a 6 × 10 grid of a size-9.6 camera (100 px per unit).
eng::Vec3 Cell(int i) {
  // The integer division picks the row. Sprite 0 lies at (-3.75, -6.75) and sprite 59 at (3.75,
  // 6.75), while z cycles through 5, 4 and 3.
  return {-3.75f + 1.5f * static_cast<float>(i % 6), -6.75f + 1.5f * static_cast<float>(i / 6),
          5.0f - static_cast<float>(i % 3)};
}

void BM_EmptySceneFrame(benchmark::State& st) {
  eng::Log::Quiet(true);
  eng::Runtime rt;
  for (auto _ : st) rt.Step(kDt);
}
BENCHMARK(BM_EmptySceneFrame);

void BuildScene(eng::Runtime& rt, eng::Shape shape) {
  rt.SetScreen(kW, kH);
  rt.SetRenderer(eng::SdlRenderer::CreateOffscreen(rt));
  auto* cam = rt.CreateObject("Main Camera");
  cam->tag("MainCamera");
  cam->transform().position({0, 0, -10});
  // The size is half the view's height: 19.2 units over 1920 pixels make the 100 pixels per unit
  // that the SDL version uses.
  cam->AddComponent<eng::Camera>()->orthographicSize(9.6f);
  for (int i = 0; i < kSprites; ++i) {
    auto* o = rt.CreateObject("sprite");
    o->transform().position(Cell(i));
    auto* s = o->AddComponent<eng::SpriteRenderer>();
    s->size({1.3f, 1.3f});
    s->shape(shape);
    s->cornerRadius(0.2f);
    s->color({0.2f + 0.01f * static_cast<float>(i), 0.5f, 0.8f, 1});
    if (i < kLabels) {
      auto* t = rt.CreateObject("label", &o->transform());
      // The camera looks from z = -10, so the small negative offset puts the label just in front
      // of its sprite.
      t->transform().localPosition({0, 0, -0.01f});
      auto* m = t->AddComponent<eng::TextMesh>();
      m->text(std::to_string(1 + i % 9));
      m->characterSize(0.8f);
    }
  }
}

// The bench's scene frame: 60 sprites and 30 labels at 1080 × 1920, software renderer.
void BM_SceneFrame(benchmark::State& st) {
  eng::Log::Quiet(true);
  eng::Runtime rt;
  BuildScene(rt, st.range(0) ? eng::Shape::RoundedRect : eng::Shape::Rect);
  rt.Step(kDt);  // warm the caches
  // The unchecked cast holds because BuildScene installed an SdlRenderer.
  auto* r = static_cast<eng::SdlRenderer*>(rt.renderer());
  for (auto _ : st) rt.Step(kDt);
  st.counters["sprites"] = r->stats().sprites;
  st.counters["texts"] = r->stats().texts;
}
// Argument 0 draws plain rectangles, the case to set beside the SDL version, and 1 draws rounded
// ones.
BENCHMARK(BM_SceneFrame)->Arg(0)->ArgName("rounded")->Arg(1)->Unit(benchmark::kMicrosecond);

// The same frame written directly against SDL: clear, 60 rectangles, 30 cached label
// textures.
void BM_BareSdlFrame(benchmark::State& st) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  TTF_Font* font = eng::Fonts::Get().At(80);
  std::vector<SDL_Texture*> labels;
  for (int i = 0; i < kLabels; ++i) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, std::to_string(1 + i % 9).c_str(), SDL_Color{255, 255, 255, 255});
    labels.push_back(SDL_CreateTextureFromSurface(r, s));
    SDL_FreeSurface(s);
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);  // opaque rectangles
  for (auto _ : st) {
    SDL_SetRenderDrawColor(r, 48, 77, 120, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kSprites; ++i) {
      const eng::Vec3 c = Cell(i);
      SDL_SetRenderDrawColor(r, Uint8(51 + 2.55f * static_cast<float>(i)), 128, 204, 255);
      // World y points up and screen y down, hence the minus; 65 is half of the 130 pixel side.
      // Sprite 0 gets x = 540 - 375 - 65 = 100 and y = 960 + 675 - 65 = 1570.
      const SDL_FRect rect{kW / 2 + c.x * 100 - 65, kH / 2 - c.y * 100 - 65, 130, 130};
      SDL_RenderFillRectF(r, &rect);
    }
    for (int i = 0; i < kLabels; ++i) {
      const eng::Vec3 c = Cell(i);
      int w = 0, h = 0;
      SDL_Texture* label = labels[static_cast<size_t>(i)];
      SDL_QueryTexture(label, nullptr, nullptr, &w, &h);
      const SDL_FRect dst{kW / 2 + c.x * 100 - w / 2.0f, kH / 2 - c.y * 100 - h / 2.0f, float(w), float(h)};
      SDL_RenderCopyF(r, label, nullptr, &dst);
    }
    // SDL may queue draw calls, so the flush makes the pixels get written inside the timed
    // iteration.
    SDL_RenderFlush(r);
    benchmark::DoNotOptimize(surface->pixels);
  }
  // Textures go before the renderer that owns them, and the surface goes last because the renderer
  // draws into it.
  for (auto* t : labels) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
