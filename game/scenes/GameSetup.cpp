#include "game/scenes/GameSetup.h"

#include "engine/render/Camera.h"
#include "game/player/PlayerDump.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace {

// Until the board and its cards exist, the game scene shows the look of a board: a
// few rounded tiles and cards with labels.
void BuildPlaceholder(eng::Runtime& rt) {
  auto* cam = rt.CreateObject("Main Camera");
  cam->tag("MainCamera");
  cam->transform().position({0, 0, -10});
  auto* c = cam->AddComponent<eng::Camera>();
  c->orthographicSize(6.4f);
  c->backgroundColor({0.96f, 0.94f, 0.90f, 1});

  const eng::Color tile{0.85f, 0.82f, 0.78f, 1};
  const eng::Color cards[] = {{0.98f, 0.62f, 0.35f, 1}, {0.40f, 0.70f, 0.95f, 1}, {0.55f, 0.80f, 0.45f, 1}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      auto* t = rt.CreateObject("Base " + std::to_string(x) + "," + std::to_string(y));
      t->transform().position({1.1f * x - 1.1f, 2.1f - 1.1f * y, 5});
      auto* s = t->AddComponent<eng::SpriteRenderer>();
      s->SetRoundedRect({1.0f, 1.0f}, 0.15f);
      s->color(tile);
    }
  for (int i = 0; i < 3; ++i) {
    auto* card = rt.CreateObject("Card " + std::to_string(i + 1));
    card->transform().position({1.2f * i - 1.2f, -3.0f, 0});
    auto* s = card->AddComponent<eng::SpriteRenderer>();
    s->SetRoundedRect({1.0f, 1.0f}, 0.18f);
    s->color(cards[i]);
    auto* label = rt.CreateObject("Number", &card->transform());
    label->transform().localPosition({0, 0, -0.01f});
    auto* tm = label->AddComponent<eng::TextMesh>();
    tm->text(std::to_string(i + 1));
    tm->characterSize(0.6f);
    tm->color(eng::Color::White());
  }
  auto* title = rt.CreateObject("Title");
  title->transform().position({0, 4.6f, 0});
  auto* tm = title->AddComponent<eng::TextMesh>();
  tm->text("Tessora");
  tm->characterSize(0.8f);
  tm->color({0.25f, 0.22f, 0.20f, 1});
}

}  // namespace

void GameSetup::RegisterScenes(eng::Runtime& rt, const Settings& /*settings*/) {
  rt.RegisterScene(0, "game", [&rt] { BuildPlaceholder(rt); });
}

void GameSetup::ExtendDump(nlohmann::ordered_json& dump) { PlayerDump::Extend(dump); }

std::optional<std::pair<eng::Vec2, eng::Vec2>> GameSetup::DragPoints(int, int, int) { return std::nullopt; }

std::optional<GameSetup::View> GameSetup::CurrentView() { return std::nullopt; }

eng::Vec2 GameSetup::ContinuePoint() {
  auto& rt = eng::Runtime::Get();
  return {rt.ScreenWidth() * 0.5f, rt.ScreenHeight() * 0.5f};
}
