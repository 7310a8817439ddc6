// The game's class-wide fields belong to the process's owner: a run or a test never
// sees what the one before left in them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "game/board/GameManager.h"
#include "game/cards/Card.h"
#include "game/player/Data.h"
#include "game/player/ForTest.h"
#include "game/player/GameType.h"
#include "game/version/VersionChecker.h"

namespace {

// One field's row: dirty writes a value other than the starting one, and atStart tells whether the
// starting value is in place.
struct Field {
  const char* name;
  std::function<void()> dirty;
  std::function<bool()> atStart;
};

// Covers just the fields listed, so a new class-wide field needs a row of its own. The lambdas
// capture nothing and reach the fields by class name, so one static list serves every call.
const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      {"Data.GameData", [] { Data::GameData = GameData{}; }, [] { return !Data::GameData.has_value(); }},
      {"GameManager.isRecordVideo", [] { GameManager::isRecordVideo = true; },
       [] { return !GameManager::isRecordVideo; }},
      {"VersionChecker.VersionOk", [] { VersionChecker::VersionOk = false; }, [] { return VersionChecker::VersionOk; }},
      {"VersionChecker.RemoteVersion", [] { VersionChecker::RemoteVersion = "{}"; },
       [] { return VersionChecker::RemoteVersion.empty(); }},
      {"GameType.GameSkinType", [] { GameType::GameSkinType = GameSkinType::TypeB; },
       [] { return GameType::GameSkinType == GameSkinType::TypeA; }},
      {"ForTest.IsTest", [] { ForTest::IsTest(true); }, [] { return !ForTest::IsTest(); }},
      {"Card.BaseHeight", [] { Card::BaseHeight = 720; }, [] { return Card::BaseHeight == 1280; }},
  };
  return fields;
}

void DirtyAll() {
  for (const Field& f : Fields()) f.dirty();
}

void ExpectAllAtStart(const char* when) {
  for (const Field& f : Fields()) EXPECT_TRUE(f.atStart()) << f.name << " " << when;
}

TEST(ClassWideFields, AnOwnerPutsEveryFieldBackWhenMadeOnResetAndWhenItGoes) {
  eng::Platform outer;
  DirtyAll();
  // Without this, a dirty that happened to write the starting value would let the later checks
  // pass with nothing put back.
  for (const Field& f : Fields()) ASSERT_FALSE(f.atStart()) << f.name << " is not dirtied by the test";
  {
    eng::Platform inner;
    ExpectAllAtStart("on a fresh owner");
    // Dirtied again so that the check after this block sees the work of inner's destructor, not of
    // its constructor; outer is still alive then.
    DirtyAll();
  }
  ExpectAllAtStart("after an owner went");
  DirtyAll();
  outer.Reset();
  ExpectAllAtStart("after Reset()");
}

}  // namespace
