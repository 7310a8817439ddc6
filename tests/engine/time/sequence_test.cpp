/*
 * Pins down, in frame numbers, when coroutine sequences owned by a component start, resume and
 * stop. Starting one runs it up to its first wait, and frames run the rest. Seq supplies most of
 * the sequences and logs their progress; the tests step a Runtime by hand and compare that log, or
 * the scheduler's count of live sequences, with what they expect. The fixture steps one frame
 * first, so its sequences start on frame 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/time/Co.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

using eng::Co;
using eng::Runtime;

namespace {
constexpr double kDt = 1.0 / 60.0;

struct Seq : eng::Component {
  std::vector<std::string> log;
  Co WaitThenMark(double s) {
    log.push_back("first");
    co_await eng::wait(s);
    log.push_back("after " + std::to_string(eng::Time::frameCount()));
  }
  Co EveryFrame() {
    for (;;) {
      log.push_back("tick " + std::to_string(eng::Time::frameCount()));
      co_await eng::nextFrame();
    }
  }
  Co Throws() {
    co_await eng::nextFrame();
    throw std::runtime_error("text does not parse");
  }
};

struct SequenceTest : ::testing::Test {
  Runtime rt;
  Seq* seq = nullptr;
  void SetUp() override {
    eng::Log::Quiet(true);
    seq = rt.CreateObject("owner")->AddComponent<Seq>();
    rt.Step(kDt);  // frame 1
  }
  // Empties the log so that lines left by one test do not reach the next.
  void TearDown() override { eng::Log::Take(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Step(kDt);
  }
};
}  // namespace

TEST_F(SequenceTest, FirstStepRunsInsideTheStartCall) {
  seq->StartCoroutine(seq->WaitThenMark(0.3));
  ASSERT_EQ(seq->log.size(), 1u);
  EXPECT_EQ(seq->log[0], "first");
}

TEST_F(SequenceTest, WaitEndsOnTheFirstFrameAtWhichTheTimeHasPassed) {
  struct Case {
    double seconds;
    uint64_t frame;  // started on frame 1, at 1/60 s
  };
  // The wait starts on frame 1: 0.3 s is 18 frames, so it ends on frame 19, and 0.1 s is 6, so
  // frame 7. Waits of 0 or less than a frame still end on frame 2, never within the start call.
  for (Case c : {Case{0.3, 19}, Case{0.05, 4}, Case{0.1, 7}, Case{0.0, 2}, Case{0.016, 2}}) {
    // With a runtime of its own, each case counts its frames from the beginning.
    Runtime local;
    auto* s = local.CreateObject("o")->AddComponent<Seq>();
    local.Step(kDt);
    s->StartCoroutine(s->WaitThenMark(c.seconds));
    for (int i = 0; i < 40; ++i) local.Step(kDt);
    ASSERT_EQ(s->log.size(), 2u) << c.seconds;
    EXPECT_EQ(s->log[1], "after " + std::to_string(c.frame)) << "wait(" << c.seconds << ")";
  }
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
  seq->StartCoroutine(seq->EveryFrame());
  Frames(3);
  // The first entry comes from the start call, the other three from the frames.
  EXPECT_EQ(seq->log, (std::vector<std::string>{"tick 1", "tick 2", "tick 3", "tick 4"}));
}

TEST_F(SequenceTest, DeactivatedOwnerStopsItButADisabledComponentDoesNot) {
  seq->StartCoroutine(seq->EveryFrame());
  seq->enabled(false);
  Frames(2);
  EXPECT_EQ(seq->log.size(), 3u) << "disabling the component alone keeps the sequence going";
  seq->gameObject().SetActive(false);
  Frames(2);
  // Activating the owner again does not bring the sequence back, because deactivation ended it and
  // did not merely pause it.
  seq->gameObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(seq->log.size(), 3u);
  EXPECT_EQ(rt.scheduler().Count(), 0u);
}

TEST_F(SequenceTest, DestroyedOwnerStopsItsSequences) {
  seq->StartCoroutine(seq->EveryFrame());
  rt.Destroy(&seq->gameObject());
  Frames(3);
  EXPECT_EQ(rt.scheduler().Count(), 0u);
}

TEST_F(SequenceTest, ExceptionIsLoggedOnceAndTheNextFrameRuns) {
  auto* other = rt.CreateObject("other")->AddComponent<Seq>();
  other->StartCoroutine(other->EveryFrame());
  seq->StartCoroutine(seq->Throws());
  // Throws() has only reached its wait by now, so the log is emptied before the failure in the
  // next frame.
  eng::Log::Take();
  Frames(3);
  auto lines = eng::Log::Take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].error);
  EXPECT_EQ(lines[0].text, "timed sequence failed: text does not parse");
  EXPECT_EQ(other->log.size(), 4u) << "the other sequence kept running";
}

// A wait condition or a sequence body may throw anything, not only a std::exception: it
// ends that one sequence with one line, and every sequence started after it keeps running.
TEST_F(SequenceTest, AnythingThrownEndsOnlyItsOwnSequence) {
  struct Thrower : eng::Component {
    // Asked once at the wait itself, then once a frame: the frame's ask throws.
    Co ConditionThrows() {
      co_await eng::waitUntil([n = 0]() mutable -> bool {
        if (n++ > 0) throw 42;
        return false;
      });
    }
    Co BodyThrows() {
      co_await eng::nextFrame();
      throw 42;
    }
  };
  using Start = Co (Thrower::*)();
  for (Start start : {&Thrower::ConditionThrows, &Thrower::BodyThrows}) {
    Runtime local;
    auto* t = local.CreateObject("thrower")->AddComponent<Thrower>();
    auto* later = local.CreateObject("later")->AddComponent<Seq>();
    local.Step(kDt);
    // Started ahead of the other sequence, so an exception that escaped while resuming this one
    // would cost the later one its turn.
    t->StartCoroutine((t->*start)());
    later->StartCoroutine(later->EveryFrame());
    eng::Log::Take();
    for (int i = 0; i < 5; ++i) local.Step(kDt);
    const auto lines = eng::Log::Take();
    ASSERT_EQ(lines.size(), 1u) << "one line, not one a frame";
    EXPECT_EQ(lines[0].text, "timed sequence failed: unknown error");
    // One entry from the start call and five from the frames.
    EXPECT_EQ(later->log.size(), 6u) << "the later sequence was not starved";
    EXPECT_EQ(local.scheduler().Count(), 1u);
  }
}

TEST_F(SequenceTest, StoppingEveryOwnedSequenceFromInsideOneIsSafe) {
  struct SelfStopper : eng::Component {
    int after = 0;
    Co Run() {
      co_await eng::nextFrame();
      // This also stops the sequence that is executing. A coroutine cannot be destroyed while it
      // runs, so its frame has to last until the next wait suspends it.
      StopAllCoroutines();
      co_await eng::nextFrame();
      ++after;  // never reached: the sequence was stopped at its last wait
    }
  };
  auto* s = rt.CreateObject("s")->AddComponent<SelfStopper>();
  s->StartCoroutine(s->Run());
  s->StartCoroutine(s->Run());
  Frames(4);
  EXPECT_EQ(s->after, 0);
  EXPECT_EQ(rt.scheduler().Count(), 0u);
}

TEST_F(SequenceTest, WaitUntilResumesOnTheFrameTheConditionHolds) {
  struct Waiter : eng::Component {
    bool flag = false;
    uint64_t resumed = 0;
    Co Run() {
      co_await eng::waitUntil([this] { return flag; });
      resumed = eng::Time::frameCount();
    }
  };
  auto* w = rt.CreateObject("w")->AddComponent<Waiter>();
  w->StartCoroutine(w->Run());
  Frames(3);
  EXPECT_EQ(w->resumed, 0u);
  w->flag = true;
  Frames(1);
  // Frames 2 to 4 found the flag unset, so the condition first holds on frame 5.
  EXPECT_EQ(w->resumed, 5u);
}
