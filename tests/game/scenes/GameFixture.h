#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/platform/TempDir.h"
#include "engine/render/Camera.h"
#include "engine/render/SdlRenderer.h"
#include "engine/services/Services.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/UI.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/board/Tile.h"
#include "game/cards/Card.h"
#include "game/cards/CardAutoMove.h"
#include "game/guidance/Tutorial.h"
#include "game/panels/ButtonRecommend.h"
#include "game/panels/LevelRestart.h"
#include "game/panels/ClearPanel.h"
#include "game/player/Data.h"
#include "game/player/DataManager.h"
#include "game/player/PlayerDump.h"
#include "game/scenes/GameScene.h"

// World points read back through a parent transform may differ in the last bit.
inline void ExpectNear(eng::Vec3 a, eng::Vec3 b, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, 1e-5) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

// One level of a test table: `rows` top to bottom, cells split by spaces, "0" free,
// "1".."9" a base card, "_" a hole.
struct TestLevel {
  std::vector<std::string> rows;
  std::vector<int> deck;
  int goal = 0;
};

// The game scene over a table written by the test, a fresh data folder, a fixed clock
// and a 1/60 s step.
class GameFixture : public ::testing::Test {
 public:
  static constexpr double Dt = 1.0 / 60;

  void SetUp() override {
    platform.Reset();
    eng::Log::Quiet(true);
    eng::Files::SetPersistentDataPath(data.Path());
    eng::Resources::SetRoot(resources.Path());
    eng::Clock::SetFixedStart("2026-03-01 09:00:00");
  }

  static std::string Table(const std::vector<TestLevel>& levels) {
    std::ostringstream out;
    out << "caption";
    int n = 0;
    for (const auto& l : levels) {
      std::vector<std::vector<std::string>> cells;
      for (const auto& r : l.rows) {
        std::istringstream in(r);
        std::vector<std::string> row;
        for (std::string c; in >> c;) row.push_back(c == "_" ? "" : c);
        cells.push_back(row);
      }
      const size_t cols = cells.empty() ? 0 : cells[0].size();
      out << "\nlevel " << ++n << "\n," << n << "," << l.rows.size() << "," << cols << "," << l.goal;
      for (int d : l.deck) out << "," << d;
      for (size_t y = 0; y < 5; ++y) {
        out << "\n";
        for (size_t x = 0; x < 5; ++x) out << "," << (y < cells.size() && x < cells[y].size() ? cells[y][x] : "0");
      }
    }
    return out.str();
  }

  void WriteTable(const std::vector<TestLevel>& levels) {
    eng::Files::WriteText(resources / "LevelDesign.csv", Table(levels));
  }
  // A save naming the level to start on and whether its start event went out.
  void WriteSave(int level, bool startSent) {
    eng::Files::WriteText(data / "privateData", "{\"CurrentLevel\":" + std::to_string(level) +
                                                    ",\"CurrentLevelStartDataSend\":" + (startSent ? "true" : "false") +
                                                    "}");
  }
  std::string SaveText() const {
    return eng::Files::Exists(data / "privateData") ? eng::Files::ReadText(data / "privateData") : "";
  }

  // Loads the game scene and runs its first frame (every start).
  void Start(const std::vector<TestLevel>& levels, int level = 1, bool startSent = false,
             GameSceneSettings settings = {}) {
    WriteTable(levels);
    WriteSave(level, startSent);
    Boot(settings);
  }
  void Boot(GameSceneSettings settings = {}) {
    rt.RegisterScene(1, "game", [this, settings] { BuildGameScene(rt, settings); });
    rt.LoadScene(1);
    Step();
    gm = rt.Find("GameManager")->GetComponent<GameManager>();
    stage = rt.Find("GameManager")->GetComponent<StageManager>();
  }

  // From now on the runtime draws into memory; the renderer, to read its pixels.
  eng::SdlRenderer& DrawOffscreen() {
    auto owned = eng::SdlRenderer::CreateOffscreen(rt);
    eng::SdlRenderer& r = *owned;
    rt.SetRenderer(std::move(owned));
    return r;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      rt.Step(Dt);
      if (afterStep) afterStep();
    }
  }
  std::function<void()> afterStep;  // a check after every frame
  // Whole frames until `seconds` of game time have passed.
  void Wait(double seconds) {
    const double until = rt.clock().time + seconds;
    while (rt.clock().time < until - 1e-9) Step();
  }

  static eng::Vec2 ScreenOf(eng::Vec3 world) {
    const eng::Vec3 s = eng::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  void Push(eng::PointerEvent::Type type, eng::Vec2 at) { rt.input().Push({type, at, 0, true}); }
  // Presses hand card `index`, moves the pointer so the card's centre is at `world`, and
  // holds for a few frames (the card targets on each).
  void Hold(int index, eng::Vec3 world, float offset = Card::HoldOffset) {
    Push(eng::PointerEvent::Type::Down, ScreenOf(stage->HandCards.at(size_t(index))->transform().position()));
    Step();
    const eng::Vec2 s = ScreenOf(world);
    Push(eng::PointerEvent::Type::Move, {s.x, s.y - offset});
    Step(3);
  }
  void Release() {
    Push(eng::PointerEvent::Type::Up, eng::Input::mousePosition());
    Step();
  }
  // Drags hand card `index` onto cell (x, y) and releases it.
  void Drag(int index, int x, int y) {
    Hold(index, TileAt(x, y)->transform().position());
    Release();
  }
  void Tap(eng::Vec2 at) {
    Push(eng::PointerEvent::Type::Down, at);
    Step();
    Push(eng::PointerEvent::Type::Up, at);
    Step();
  }
  void Press(const char* name) { Tap(*eng::UI::ScreenCenterOf(*rt.Find(name))); }

  Tile* TileAt(int x, int y) const { return stage->Tiles.at(size_t(x)).at(size_t(y)).get(); }
  Card* CardAt(int x, int y) const {
    auto* obj = stage->OnBoardCards.at(size_t(x)).at(size_t(y)).get();
    return obj ? obj->GetComponent<Card>() : nullptr;
  }
  LevelRestart* RestartControl() const { return rt.Find("Restart")->GetComponent<LevelRestart>(); }
  bool Pulsing() const { return rt.Find("Restart")->GetComponent<ButtonRecommend>()->IsPulsing(); }
  ClearPanel* Panel() const { return rt.Find("ClearPanel")->GetComponent<ClearPanel>(); }
  bool PanelActive() const { return rt.Find("ClearPanel")->activeInHierarchy(); }
  Tutorial* TutorialSwitch() const { return rt.Find("Tutorial")->GetComponent<Tutorial>(); }

  // Analytics event names sent so far, in order.
  static std::vector<std::string> Analytics() {
    std::vector<std::string> out;
    for (const auto& e : PlayerDump::Events())
      if (e[0] == "analytics") out.push_back(e[1].get<std::string>());
    return out;
  }
  static int Count(const std::vector<std::string>& v, const std::string& s) {
    int n = 0;
    for (auto& x : v) n += x == s;
    return n;
  }

  eng::Platform platform;  // first made, last gone: everything below reaches it
  // One case of a table of cases: the fixture made fresh as for a new test, then the game
  // scene over `levels` on a runtime of the case's own, after its first frame.
  class FreshGame {
   public:
    FreshGame(GameFixture& f, const std::vector<TestLevel>& levels, int level, bool startSent,
         GameSceneSettings settings = {})
        : fresh_(f) {
      f.WriteTable(levels);
      f.WriteSave(level, startSent);
      rt.RegisterScene(1, "game", [this, settings] { BuildGameScene(rt, settings); });
      rt.LoadScene(1);
      rt.Step(Dt);
      stage = rt.Find("GameManager")->GetComponent<StageManager>();
      gm = rt.Find("GameManager")->GetComponent<GameManager>();
    }
    void Step(int frames = 1) {
      for (int i = 0; i < frames; ++i) rt.Step(Dt);
    }

   private:
    // Made before the runtime, as a new test's SetUp comes before its scene.
    struct Fresh {
      explicit Fresh(GameFixture& f) {
        f.TearDown();
        f.SetUp();
      }
    } fresh_;

   public:
    eng::Runtime rt;
    StageManager* stage = nullptr;
    GameManager* gm = nullptr;
  };

  TempDir data;
  TempDir resources;
  eng::Runtime rt;
  GameManager* gm = nullptr;
  StageManager* stage = nullptr;
};
