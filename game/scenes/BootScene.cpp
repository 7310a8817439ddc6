#include "game/scenes/BootScene.h"

#include <cstdint>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/panels/SceneLoader.h"
#include "game/player/GameType.h"
#include "game/screen/SafeAreaFit.h"
#include "game/version/VersionChecker.h"
#include "game/version/VersionUpdatePanel.h"

namespace {

// Canvases of the boot: the cover above the game's UI, the prompt above the cover.
constexpr int kCoverOrder = 1000;
constexpr int kPromptOrder = 1100;

// The logo: a "T" of five rounded tiles on a 3 × 3 board, like the game's cards.
std::shared_ptr<eng::Sprite> MakeLogo() {
  constexpr int kSize = 240, kCell = 80, kInset = 6, kRadius = 16;
  const uint32_t colors[3][3] = {{0xF59E5AFF, 0xF2C14EFF, 0x66B3F2FF},
                                 {0x00000000, 0x8CCC72FF, 0x00000000},
                                 {0x00000000, 0xE5736BFF, 0x00000000}};
  return eng::Sprite::Generate(
      kSize, kSize,
      [&](int x, int y) -> uint32_t {
        const int cx = x / kCell, cy = y / kCell;
        const uint32_t c = colors[cy][cx];
        // Distance into the tile's rounded rectangle: outside a corner arc is clear.
        const int lx = x % kCell, ly = y % kCell;
        const int lo = kInset, hi = kCell - 1 - kInset;
        if (c == 0 || lx < lo || lx > hi || ly < lo || ly > hi) return 0x00000000;
        const int dx = lx < lo + kRadius ? lo + kRadius - lx : (lx > hi - kRadius ? lx - (hi - kRadius) : 0);
        const int dy = ly < lo + kRadius ? lo + kRadius - ly : (ly > hi - kRadius ? ly - (hi - kRadius) : 0);
        return dx * dx + dy * dy > kRadius * kRadius ? 0x00000000 : c;
      },
      "logo");
}

eng::RectTransform* AddRect(eng::GameObject* o, eng::Vec2 size, eng::Vec2 pos = {0, 0}) {
  auto* r = o->AddComponent<eng::RectTransform>();
  r->size(size);
  o->transform().localPosition({pos.x, pos.y, 0});
  return r;
}

eng::UIText* AddText(eng::Runtime& rt, eng::Transform* parent, const char* name, const char* text, int size,
                     eng::Vec2 box, eng::Vec2 pos, eng::Color color) {
  auto* o = rt.CreateObject(name, parent);
  AddRect(o, box, pos);
  auto* t = o->AddComponent<eng::UIText>();
  t->text(text);
  t->fontSize(size);
  t->color(color);
  t->raycastTarget(false);
  return t;
}

eng::GameObject* BuildCover(eng::Runtime& rt, float fadeDuration) {
  auto* canvasObj = rt.CreateObject("Boot Canvas");
  canvasObj->AddComponent<eng::Canvas>()->sortingOrder(kCoverOrder);

  auto* cover = rt.CreateObject(boot_scene::Cover, &canvasObj->transform());
  AddRect(cover, {720, 1280});
  cover->AddComponent<eng::CanvasGroup>();
  cover->AddComponent<eng::UIImage>()->color({0.98f, 0.96f, 0.93f, 1});  // catches the pointer

  auto* logo = rt.CreateObject(boot_scene::Logo, &cover->transform());
  AddRect(logo, {240, 240}, {0, 60});
  auto* image = logo->AddComponent<eng::UIImage>();
  image->sprite(MakeLogo());
  image->color({1, 1, 1, 0});
  image->raycastTarget(false);

  auto* loader = cover->AddComponent<SceneLoader>();
  loader->Logo = image;
  loader->fadeDuration = fadeDuration;
  return cover;
}

eng::GameObject* AddButton(eng::Runtime& rt, eng::Transform* parent, const char* name, const char* label,
                           eng::Vec2 pos, eng::Color color) {
  auto* o = rt.CreateObject(name, parent);
  AddRect(o, {220, 84}, pos);
  auto* img = o->AddComponent<eng::UIImage>();
  img->shape(eng::Shape::RoundedRect);
  img->cornerRadius(20);
  img->color(color);
  o->AddComponent<eng::Button>();
  AddText(rt, &o->transform(), "Label", label, 34, {220, 84}, {0, 0}, eng::Color::White());
  return o;
}

// The checker and the prompt survive the boot scene's unload: the query may still be
// on its way when the cover is gone, and the verdict then shows on the prompt.
VersionUpdatePanel* BuildVersionCheck(eng::Runtime& rt, GameSkinType skin) {
  auto* checker = rt.CreateObject(boot_scene::Checker);
  checker->AddComponent<GameType>()->Gametype = skin;  // enabled before the checker reads it
  checker->AddComponent<VersionChecker>();
  rt.DontDestroyOnLoad(checker);

  auto* canvasObj = rt.CreateObject("Update Canvas");
  canvasObj->AddComponent<eng::Canvas>()->sortingOrder(kPromptOrder);
  rt.DontDestroyOnLoad(canvasObj);

  auto* panel = rt.CreateObject(boot_scene::Prompt, &canvasObj->transform());
  panel->AddComponent<eng::RectTransform>()->Stretch();  // dims and catches the whole screen
  // Unseen until the prompt's own start has read the verdict, so a frame drawn before
  // any step does not flash it.
  panel->AddComponent<eng::CanvasGroup>()->alpha(0);
  panel->AddComponent<eng::UIImage>()->color({0, 0, 0, 0.6f});
  auto* prompt = panel->AddComponent<VersionUpdatePanel>();

  auto* box = rt.CreateObject(boot_scene::PromptBox, &panel->transform());
  AddRect(box, {600, 400});
  box->AddComponent<SafeAreaFit>();
  auto* boxImage = box->AddComponent<eng::UIImage>();
  boxImage->shape(eng::Shape::RoundedRect);
  boxImage->cornerRadius(28);
  boxImage->color({0.99f, 0.98f, 0.96f, 1});
  const eng::Color ink{0.25f, 0.22f, 0.20f, 1};
  AddText(rt, &box->transform(), "Title", "Update available", 44, {560, 70}, {0, 120}, ink);
  AddText(rt, &box->transform(), "Message", "This version of Tessora is no longer\nsupported. Please update.", 28,
          {560, 100}, {0, 20}, ink);
  auto* update = AddButton(rt, &box->transform(), boot_scene::UpdateButton, "Update", {-130, -120},
                           {0.40f, 0.70f, 0.95f, 1});
  auto* quit = AddButton(rt, &box->transform(), boot_scene::QuitButton, "Quit", {130, -120},
                         {0.75f, 0.72f, 0.68f, 1});
  eng::Ref<VersionUpdatePanel> ref(prompt);
  update->GetComponent<eng::Button>()->onClick().AddListener([ref] { ref->GoToMarket(); });
  quit->GetComponent<eng::Button>()->onClick().AddListener([ref] { ref->ApplicationQuit(); });
  return prompt;
}

}  // namespace

void BuildBootScene(eng::Runtime& rt, const BootSceneSettings& settings) {
  auto* cam = rt.CreateObject("Boot Camera");
  cam->transform().position({0, 0, -10});
  auto* camera = cam->AddComponent<eng::Camera>();
  camera->orthographicSize(6.4f);
  camera->backgroundColor({0.98f, 0.96f, 0.93f, 1});
  camera->depth(-100);  // under the game scene's cameras

  VersionUpdatePanel* prompt = settings.versionCheck ? BuildVersionCheck(rt, settings.skin) : nullptr;
  eng::GameObject* cover = BuildCover(rt, settings.fadeDuration);
  // A reply during the boot fade shows the prompt; one after it, over play, does not.
  if (prompt) prompt->LateVerdictWhile = cover;
}
