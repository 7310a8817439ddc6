#pragma once
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "game/screen/CameraRatio.h"

// A headless runtime at a given screen size, with helpers for fitted cameras.
class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Quiet(true);
    eng::Log::Take();
  }
  void TearDown() override { eng::Log::Take(); }

  void Screen(int w, int h) { rt.SetScreen(w, h); }
  void Screen(int w, int h, eng::Rect safe) {
    rt.SetScreen(w, h);
    rt.SetSafeArea(safe);
  }
  void Frame() { rt.Step(1.0 / 60.0); }

  // A camera at z = -10 carrying CameraRatio; the tag makes it a background camera.
  CameraRatio* AddFittedCamera(const char* tag = "MainCamera") {
    auto* o = rt.CreateObject(tag);
    o->tag(tag);
    o->transform().localPosition({0, 0, -10});
    o->AddComponent<eng::Camera>()->orthographicSize(5);
    return o->AddComponent<CameraRatio>();
  }
  static eng::Camera& CameraOf(CameraRatio* r) { return *r->GetComponent<eng::Camera>(); }

  eng::Runtime rt;
};
