#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "e2e/support/RunTessora.h"
#include "engine/platform/ServerThread.h"

TEST(Runner, DumpsOneJsonLineWithFrameTimeSceneAndLog) {
  const std::string dir = FreshDir("dump");
  RunResult r = RunScript(dir, "dump\nframes 3\nwait 0.5\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 2u) << r.out;
  const auto& last = r.dumps[1];
  EXPECT_EQ(last["frame"], 33);
  EXPECT_NEAR(last["time"].get<double>(), 33.0 / 60.0, 1e-9);
  ASSERT_TRUE(last["scene"].is_array());
  EXPECT_FALSE(last["scene"].empty());
  EXPECT_TRUE(last["log"].is_array());
}

TEST(Runner, FixedStepFollowsDtAndARepeatedOptionTakesTheLast) {
  const std::string dir = FreshDir("dt");
  for (const auto& args : {std::vector<std::string>{"--dt", "0.1"}, std::vector<std::string>{"--dt", "0.5", "--dt", "0.1"}}) {
    RunResult r = RunScript(dir, "wait 1\ndump\n", args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["frame"], 10);
  }
}

TEST(Runner, BadScriptsAndCommandLinesStopBeforeAnyFrameWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string script;
    std::string message;
  };
  const std::string dir = FreshDir("bad");
  const Case cases[] = {
      {{}, "dump\nfly 1 2\n", "line 2: unknown command \"fly\""},
      {{}, "tap 1\n", "line 1: expected \"tap X Y\""},
      {{"--screen", "wide"}, "dump\n", "--screen: \"wide\" is not WxH"},
      {{"--clock", "yesterday"}, "dump\n", "--clock: \"yesterday\""},
      {{"--dt", "0"}, "dump\n", "--dt"},
      {{"--scale", "9"}, "dump\n", "--scale: a scale must be from 0"},
      {{"--quit-after", "-1"}, "dump\n", "--quit-after: seconds cannot be negative"},
      {{"--scale", "2"}, "dump\n", "--scale is for the window"},
      {{"--frame-stats", "0"}, "dump\n", "--frame-stats is for the window"},
      // Not the shared default folder in disguise.
      {{"--data-dir", ""}, "dump\n", "--data-dir: the folder name is empty"},
  };
  for (const Case& c : cases) {
    RunResult r = RunScript(dir, c.script, c.args);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_TRUE(r.out.empty()) << "nothing ran: " << r.out;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  RunResult missing = RunTessora({"--headless", "--script", dir + "/no-such-script.txt"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no-such-script.txt"), std::string::npos);
}

// The README's headless sample, as a reader copies it, runs on a fresh data folder: the
// drag lands on level 1 and the dump comes out. Its screenshot goes to the test's folder.
TEST(Runner, TheReadmeSampleRuns) {
  const std::string readme = ReadFile(std::string(TESSORA_SOURCE_DIR) + "/README.md");
  const size_t intro = readme.find("The sample below runs as it stands");
  ASSERT_NE(intro, std::string::npos);
  const size_t open = readme.find("```\n", intro) + 4;
  std::string sample = readme.substr(open, readme.find("```", open) - open);
  ASSERT_NE(sample.find("screenshot out.png"), std::string::npos) << sample;
  const std::string dir = FreshDir("readme");
  sample.replace(sample.find("out.png"), 7, dir + "/out.png");
  RunResult r = RunScript(dir, sample, {"--seed", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u) << r.out;
  const auto sounds = r.dumps[0]["sounds"];
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "place"), sounds.end()) << sounds.dump();
  EXPECT_TRUE(std::filesystem::exists(dir + "/out.png"));
}

TEST(Runner, PressOfAControlThatIsNotThereNamesTheLine) {
  const std::string dir = FreshDir("press");
  RunResult r = RunScript(dir, "frames 2\npress NoSuchButton\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2: no control named \"NoSuchButton\""), std::string::npos) << r.err;
}

TEST(Runner, ScreenshotIsAPngOfTheScreenSize) {
  const std::string dir = FreshDir("shot");
  const std::string png = dir + "/frame.png";
  RunResult r = RunScript(dir, "frames 2\nscreenshot " + png + "\n", {"--screen", "360x640"});
  ASSERT_EQ(r.status, 0) << r.err;
  SDL_Surface* s = IMG_Load(png.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 360);
  EXPECT_EQ(s->h, 640);
  SDL_FreeSurface(s);
}

TEST(Runner, NoDisplayMeansOneLineNamingTheHeadlessCommandAndExitOne) {
  // Run the window build with every display variable removed.
  const std::string dir = FreshDir("nodisplay");
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + TessoraBinary() + " --data-dir " +
                          dir + " 2>" + dir + "/err.txt";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = ReadFile(dir + "/err.txt");
  EXPECT_NE(err.find("tessora --headless --script FILE"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// `replies` holds the script, running no frame, until the version check's reply is in:
// a reply a third of a second away is read in the first frame, over the start-up fade.
TEST(Runner, RepliesWaitsForTheReplyBeforeTheNextFrame) {
  httplib::Server server;
  server.Get(".*", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("{\"UpdateAOS\":\"9.0.0\",\"UpdateIOS\":\"9.0.0\"}", "application/json");
  });
  ServerThread serving(server);
  ASSERT_TRUE(serving.Listening());
  const std::string dir = FreshDir("replies");
  RunResult r = RunScript(dir, "replies\nframes 1\ndump\n", {"--config-url", serving.Url(""), "--app-version", "1.0.0"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u) << r.out;
  EXPECT_EQ(r.dumps[0]["frame"], 1);
  EXPECT_EQ(r.dumps[0]["versionOk"], false);
  EXPECT_EQ(r.dumps[0]["updatePanel"], true) << "a reply during the start-up fade shows the prompt";
}
