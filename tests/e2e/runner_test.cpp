#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/runner/Options.h"
#include "e2e/support/RunTessora.h"
#include "engine/platform/ServerThread.h"

TEST(Runner, DumpsOneJsonLineWithFrameTimeSceneAndLog) {
  const std::string dir = FreshDir("dump");
  RunResult r = RunScript(dir, "dump\nframes 3\nwait 0.5\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 2u) << r.out;
  const auto& last = r.dumps[1];
  // frames 3 gives 3 frames and wait 0.5 gives 0.5 × 60 = 30 more, so 33. The first dump adds
  // none: dumping does not advance the clock.
  EXPECT_EQ(last["frame"], 33);
  EXPECT_NEAR(last["time"].get<double>(), 33.0 / 60.0, 1e-9);
  ASSERT_TRUE(last["scene"].is_array());
  EXPECT_FALSE(last["scene"].empty());
  EXPECT_TRUE(last["log"].is_array());
}

TEST(Runner, FixedStepFollowsDtAndARepeatedOptionTakesTheLast) {
  const std::string dir = FreshDir("dt");
  // At 0.1 s a step, wait 1 takes 10 frames. Had the first of the two --dt values won, it would
  // take 2.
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
      // A wait would count frames past any number.
      {{"--dt", "1e-20"}, "wait 1\ndump\n", "--dt: a frame step must be from 0.000001 to 1 second"},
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
// drag lands on level 1, and the dump comes out on a settled frame of level 3 (no panel
// up, nothing moving), not in the middle of a transition. Its screenshot goes to the
// test's folder.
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
  EXPECT_EQ(r.dumps[0]["level"], 3);
  EXPECT_EQ(r.dumps[0]["clearPanel"]["active"], false);
  EXPECT_EQ(r.dumps[0]["animating"], false);
  EXPECT_EQ(r.dumps[0]["isCardMoving"], false);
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
  // EXPECT, not ASSERT, so that a wrong size still reaches the SDL_FreeSurface below.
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
  // std::system returns a wait status, not the exit code; WEXITSTATUS means something only after a
  // normal exit, so this has to hold first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = ReadFile(dir + "/err.txt");
  EXPECT_NE(err.find("tessora --headless --script FILE"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Where events go: the command line, then the environment (an empty one keeps the
// journal), then the address the build was given.
TEST(Runner, TheCollectorIsTheCommandLinesThenTheEnvironmentsThenTheBuilds) {
  struct Case {
    std::string commandLine;
    const char* environment;
    std::string built, expected;
  };
  for (const Case& c : std::vector<Case>{
           {"", nullptr, "", ""},
           {"", nullptr, "https://built/events", "https://built/events"},
           {"", "https://env/events", "https://built/events", "https://env/events"},
           {"", "", "https://built/events", ""},
           {"https://line/events", "https://env/events", "https://built/events", "https://line/events"},
       })
    EXPECT_EQ(runner::CollectorUrl(c.commandLine, c.environment, c.built), c.expected)
        << c.commandLine << " | " << (c.environment ? c.environment : "(unset)") << " | " << c.built;
}

// A screenshot that cannot be written stops the run at its line, exit 2, and leaves no
// cut file: a device that refuses the bytes, and a file that may not grow (a full disk).
TEST(Runner, AScreenshotThatCannotBeWrittenStopsTheRunAndLeavesNoCutFile) {
  const std::string dir = FreshDir("shot-fails");
  RunResult full = RunScript(dir, "frames 2\nscreenshot /dev/full\ndump\n");
  EXPECT_EQ(full.status, 2);
  EXPECT_TRUE(full.out.empty()) << "the dump after it never ran: " << full.out;
  EXPECT_NE(full.err.find("line 2: screenshot failed: cannot write /dev/full: No space left on device"), std::string::npos)
      << full.err;

  // A file limit of a few kilobytes, its signal ignored: writes past it fail as on a full disk.
  const std::string script = dir + "/limited.txt";
  WriteFile(script, "frames 2\nscreenshot " + dir + "/new.png\n");
  const std::string old = dir + "/old.png";
  WriteFile(old, "the picture taken before");
  WriteFile(dir + "/over-old.txt", "frames 2\nscreenshot " + old + "\n");
  for (const std::string& s : {script, dir + "/over-old.txt"}) {
    const std::string cmd = "ulimit -f 4; trap '' XFSZ; SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec " + TessoraBinary() +
                            " --headless --script " + s + " --data-dir " + dir + "/data --resources " +
                            std::string(TESSORA_SOURCE_DIR) + "/resources 2>" + dir + "/err.txt";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << ReadFile(dir + "/err.txt");
    EXPECT_NE(ReadFile(dir + "/err.txt").find("screenshot failed: cannot write "), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/new.png"));
  EXPECT_EQ(ReadFile(old), "the picture taken before");
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// Words of a script, a control's name, the option library's words and paths reach the
// error line escaped: no terminal control or line break gets through.
TEST(Runner, OutsideTextInAnErrorLineIsEscaped) {
  struct Case {
    std::vector<std::string> args;
    std::string script;
    std::string message;
  };
  const std::string dir = FreshDir("escaped");
  const Case cases[] = {
      {{}, "fl\x1b[31my 1\n", "line 1: unknown command \"fl\\x1B[31my\""},
      {{}, "tap 1 \x1b[2J\n", "line 1: \"\\x1B[2J\" is not a number (tap X Y)"},
      {{}, "frames 2\npress SK\x1b]0;owned\x07IP\n", "line 2: no control named \"SK\\x1B]0;owned\\x07IP\" on screen"},
      {{"--no-such\x1b[31m"}, "dump\n", "--no-such\\x1B[31m"},
      {{}, "frames 2\nscreenshot " + dir + "/no\x1b[31m/x.png\n", "cannot write " + dir + "/no\\x1B[31m/x.png"},
  };
  for (const Case& c : cases) {
    RunResult r = RunScript(dir, c.script, c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  }
  // A data folder's name in the lines about the files in it.
  const std::string data = dir + "/da\x1b[31mta";
  std::filesystem::create_directories(data);
  WriteFile(data + "/privateData", "not a record");
  WriteFile(dir + "/wait.txt", "wait 6\n");
  RunResult folder = RunTessora({"--headless", "--script", dir + "/wait.txt", "--data-dir", data, "--resources",
                                 std::string(TESSORA_SOURCE_DIR) + "/resources"});
  EXPECT_EQ(folder.status, 0) << folder.err;
  EXPECT_NE(folder.err.find("da\\x1B[31mta/privateData is not a save record"), std::string::npos) << folder.err;
  EXPECT_NE(folder.err.find("kept aside as " + dir + "/da\\x1B[31mta/privateData.corrupt"), std::string::npos) << folder.err;
  EXPECT_EQ(folder.err.find('\x1b'), std::string::npos) << folder.err;

  RunResult missing = RunTessora({"--headless", "--script", dir + "/no-such\x1b[2J.txt"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no-such\\x1B[2J.txt"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;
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
