/*
 * Feeds hand-made SDL window events straight to the window loop's handler and checks what reaches
 * the runtime, with no real window involved. One test holds a press on a card and takes the window
 * away in three ways; the other resizes the window and reads back the safe area. Each builds its
 * own runtime with an offscreen renderer.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/runner/Options.h"
#include "app/runner/WindowLoop.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SdlRenderer.h"
#include "support/Recorder.h"

namespace {

// The window's events as the window loop hears them, on a runtime drawn off screen.
TEST(WindowEvents, LosingTheWindowEndsEveryPressOverNothing) {
  eng::Log::Quiet(true);
  struct Case {
    const char* what;
    SDL_Event event;
  } cases[] = {
      {"focus lost", [] {
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
         return e;
       }()},
      {"minimised", [] {
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_MINIMIZED;
         return e;
       }()},
      {"to the background", [] {
         SDL_Event e{};
         e.type = SDL_APP_WILLENTERBACKGROUND;
         return e;
       }()},
  };
  // A new runtime and journal for each case, so no press or line carries over.
  for (const Case& c : cases) {
    Journal j;
    eng::Runtime rt;
    auto owned = eng::SdlRenderer::CreateOffscreen(rt);
    // Taken before the move below; the runtime then owns the renderer, and the reference stays
    // good because moving the pointer does not move the object.
    eng::SdlRenderer& win = *owned;
    rt.SetRenderer(std::move(owned));
    auto* cam = rt.CreateObject("Main Camera");
    cam->tag("MainCamera");
    cam->transform().position({0, 0, -10});
    cam->AddComponent<eng::Camera>()->orthographicSize(6.4f);
    auto* card = rt.CreateObject("card");
    card->AddComponent<eng::BoxCollider2D>();
    card->AddComponent<Recorder>(j, "card")->logUpdates = false;
    // One step before the press lets start-up happen, and clearing the journal leaves only the
    // press's own lines to compare.
    rt.Step(1.0 / 60);
    j.Clear();
    rt.input().Push({eng::PointerEvent::Type::Down, {360, 640}, 3, true});
    rt.Step(1.0 / 60);
    bool running = true;
    // Comes between two steps: the first has delivered Down, the second lets the effect of the
    // event show.
    runner::HandleWindowEvent(rt, win, runner::Options{}, c.event, running);
    rt.Step(1.0 / 60);
    // The card must hear Cancel and not Up, so a lost window never counts as letting the card go;
    // no touch and no button release may remain either.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"card.Down", "card.Cancel"})) << c.what;
    EXPECT_EQ(rt.input().touchCount(), 0) << c.what;
    EXPECT_FALSE(rt.input().mouseButtonUp()) << c.what;
    // None of these events may end the loop.
    EXPECT_TRUE(running) << c.what;
  }
}

// A window that shows --screen at another size (fitted to the desktop, or resized) keeps
// --safe-area, given in --screen pixels, on the same part of the picture.
TEST(WindowEvents, TheSafeAreaScalesWithTheWindow) {
  eng::Log::Quiet(true);
  runner::Options o;
  o.screenWidth = 1080, o.screenHeight = 2340;
  // Leaves 50 pixels free at each end of the height: 50 + 2240 + 50 = 2340.
  o.safeArea = eng::Rect(0, 50, 1080, 2240);
  eng::Runtime::Options ro;
  ro.screenWidth = 540, ro.screenHeight = 1170;  // the window, shrunk to half
  eng::Runtime rt(ro);
  auto owned = eng::SdlRenderer::CreateOffscreen(rt);
  eng::SdlRenderer& win = *owned;
  rt.SetRenderer(std::move(owned));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  // The event's own size fields stay zero, so the expected 540 cannot come from them.
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  bool running = true;
  runner::HandleWindowEvent(rt, win, o, e, running);
  EXPECT_EQ(rt.ScreenWidth(), 540);
  // Half of each value: 50 becomes 25, 1080 becomes 540 and 2240 becomes 1120.
  EXPECT_EQ(rt.SafeArea(), eng::Rect(0, 25, 540, 1120));
}

}  // namespace
