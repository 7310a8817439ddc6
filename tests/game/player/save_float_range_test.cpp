/*
 * Feeds save text straight to the JSON conversion at the edges of what a float can hold. A time
 * outside that range must throw while loading; one inside it must keep its value through load,
 * save and load again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/platform/PlatformError.h"
#include "game/player/PlayerFixture.h"

// Found by fuzzing: a time beyond float range loaded as infinity, was saved as null,
// and the next start kept that save aside, losing the record.
using SaveFloatRange = PlayerFixture;

TEST_F(SaveFloatRange, ATimeBeyondFloatRangeIsRefusedNamingTheKey) {
  // Each time fits a double but not a float, whose largest value is about 3.4028e38, so -3.5e38 is
  // only just out.
  const char* cases[] = {"{\"AmountPlayTime\":1e39}", "{\"ContinuousTime\":-3.5e38}",
                         "{\"CurrentLevel\":7,\"AmountPlayTime\":1e308}"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    try {
      DataManager::JsonToData(text);
      ADD_FAILURE() << "loaded";
    } catch (const eng::PlatformError& e) {
      EXPECT_NE(std::string(e.what()).find("Time\""), std::string::npos) << e.what();
    }
  }
}

TEST_F(SaveFloatRange, EveryTimeThatLoadsSavesAndLoadsAgainUnchanged) {
  const float max = std::numeric_limits<float>::max();
  // Both float limits, then two values that round on loading: 1e-45 to the smallest subnormal,
  // 18446744073709551615 to 2^64. So the two loaded floats are compared, not the text.
  const char* cases[] = {"{\"AmountPlayTime\":3.4028234663852886e38}", "{\"ContinuousTime\":-3.4028234663852886e38}",
                         "{\"AmountPlayTime\":1e-45}", "{\"AmountPlayTime\":18446744073709551615}"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const GameData first = DataManager::JsonToData(text);
    EXPECT_TRUE(std::isfinite(first.AmountPlayTime) && std::isfinite(first.ContinuousTime));
    const GameData again = DataManager::JsonToData(DataManager::DataToJson(first));
    EXPECT_EQ(again.AmountPlayTime, first.AmountPlayTime);
    EXPECT_EQ(again.ContinuousTime, first.ContinuousTime);
  }
  EXPECT_EQ(DataManager::JsonToData("{\"AmountPlayTime\":3.4028234663852886e38}").AmountPlayTime, max);
}
