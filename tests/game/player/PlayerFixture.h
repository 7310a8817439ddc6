#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TempDir.h"
#include "engine/services/Services.h"
#include "game/player/Data.h"
#include "game/player/DataManager.h"
#include "game/player/VIBRATE.h"

// A fresh data folder, a fixed clock and empty class-wide state for every test.
class PlayerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Quiet(true);
    eng::Files::SetPersistentDataPath(dir.Path());
    eng::Clock::SetFixedStart("2026-03-01 09:00:00");
    unsetenv("TESSORA_PRIVATE_KEY");
  }
  void TearDown() override { unsetenv("TESSORA_PRIVATE_KEY"); }

  std::string SavePath() const { return dir / "privateData"; }
  std::string SaveText() const { return eng::Files::ReadText(SavePath()); }
  void WriteSave(const std::string& text) const { eng::Files::WriteText(SavePath(), text); }

  // The "GameData" object of the game scene: the vibration switch (with its On
  // indicator) and Data, enabled in that order as the scene does.
  Data* AddDataObject(eng::Runtime& rt) {
    rt.BeginBatch();
    auto* obj = rt.CreateObject("GameData");
    indicator = rt.CreateObject("On", &obj->transform());
    vibrate = obj->AddComponent<VIBRATE>();
    vibrate->On = indicator;
    auto* data = obj->AddComponent<Data>();
    rt.EndBatch();
    return data;
  }

  static std::vector<std::string> ErrorLines() {
    std::vector<std::string> out;
    for (auto& l : eng::Log::Take())
      if (l.error) out.push_back(l.text);
    return out;
  }

  eng::Platform platform;  // a fresh one per test: first made, last gone
  TempDir dir;
  eng::GameObject* indicator = nullptr;
  VIBRATE* vibrate = nullptr;
};
