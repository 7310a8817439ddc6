/*
 * Checks that Device records vibrations, opened addresses and a quit request, and passes the first
 * two on to its services only when it is not headless. A fake service takes the place of the real
 * device and writes into counters held by the fixture. Device keeps its state between tests, so
 * the fixture resets it before and after each one and empties the log.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include "engine/platform/Log.h"

using eng::Device;

namespace {

struct FakeServices : eng::DeviceServices {
  // Device owns the fake, so it writes through pointers to the fixture, where a test can still
  // read the results.
  int* rumbles;
  std::vector<std::string>* opened;
  std::string failure;
  FakeServices(int* r, std::vector<std::string>* o, std::string f) : rumbles(r), opened(o), failure(std::move(f)) {}
  void Rumble() override { ++*rumbles; }
  std::string OpenURL(const std::string& url) override {
    opened->push_back(url);
    return failure;
  }
};

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Quiet(true);
    eng::Log::Take();
    Device::Reset();
  }
  void TearDown() override {
    Device::Headless(true);
    // Drops the fake before the fixture members it points to are gone.
    Device::SetServices(nullptr);
    Device::SetAppVersion(TESSORA_APP_VERSION);
    Device::Reset();
    eng::Log::Take();
    eng::Log::Quiet(false);
  }
  void UseFake(std::string failure = {}) {
    Device::SetServices(std::make_unique<FakeServices>(&rumbles, &opened, std::move(failure)));
  }
  int rumbles = 0;
  std::vector<std::string> opened;
};

}  // namespace

TEST_F(DeviceTest, HeadlessCountsAndRecordsButReachesNoDevice) {
  UseFake();
  Device::Headless(true);
  for (int i = 0; i < 3; ++i) Device::Vibrate();
  Device::OpenURL("market://details?id=com.example");
  EXPECT_EQ(Device::VibrationCount(), 3);
  EXPECT_EQ(Device::LastOpenedURL(), "market://details?id=com.example");
  EXPECT_EQ(Device::OpenedURLCount(), 1);
  // The record above and the device calls are separate: three vibrations are counted, none
  // delivered.
  EXPECT_EQ(rumbles, 0);
  EXPECT_TRUE(opened.empty());
}

TEST_F(DeviceTest, WindowBuildRumblesAndOpensThroughTheServices) {
  UseFake();
  Device::Headless(false);
  Device::Vibrate();
  Device::Vibrate();
  Device::OpenURL("https://example.com/store");
  EXPECT_EQ(Device::VibrationCount(), 2);
  EXPECT_EQ(rumbles, 2);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/store"});
  EXPECT_TRUE(eng::Log::Take().empty());
}

TEST_F(DeviceTest, AFailedOpenLogsOneErrorWithoutTheAddress) {
  UseFake("no browser");
  Device::Headless(false);
  Device::OpenURL("https://example.com/x?token=s3cr3t");
  const auto lines = eng::Log::Take();
  // The log must give the reason but not the address, whose query can carry a secret such as the
  // token here. LastOpenedURL still returns it whole.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].error);
  EXPECT_NE(lines[0].text.find("no browser"), std::string::npos) << lines[0].text;
  EXPECT_EQ(lines[0].text.find("s3cr3t"), std::string::npos) << lines[0].text;
  EXPECT_EQ(Device::LastOpenedURL(), "https://example.com/x?token=s3cr3t");
}

TEST_F(DeviceTest, VibrateWithoutAHapticSubsystemOnlyCounts) {
  Device::SetServices(nullptr);  // the SDL services, with SDL not initialised
  Device::Headless(false);
  // The count must rise even when nothing can rumble.
  EXPECT_NO_THROW(Device::Vibrate());
  EXPECT_EQ(Device::VibrationCount(), 1);
}

TEST_F(DeviceTest, QuitIsRequestedUntilReset) {
  EXPECT_FALSE(Device::QuitRequested());
  // Quit only raises a flag that can be read back; the process carries on. Reset clears it along
  // with the count and the last address.
  Device::Quit();
  EXPECT_TRUE(Device::QuitRequested());
  Device::Vibrate();
  Device::Reset();
  EXPECT_FALSE(Device::QuitRequested());
  EXPECT_EQ(Device::VibrationCount(), 0);
  EXPECT_EQ(Device::LastOpenedURL(), "");
}

TEST_F(DeviceTest, AppVersionIsTheBuildSettingUntilOverridden) {
  EXPECT_EQ(Device::AppVersion(), TESSORA_APP_VERSION);
  // The override would outlast this test if TearDown did not set the build's version again.
  Device::SetAppVersion("2.3.4");
  EXPECT_EQ(Device::AppVersion(), "2.3.4");
}
