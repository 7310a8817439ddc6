#pragma once
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/screen/CameraRatio.h"
#include "game/screen/ParticleScaleManager.h"
#include "game/screen/UIArea.h"

// The screen-fitting part of a game scene: a fitted main camera (made first, so it refits
// before the layout reads it), a canvas with the safe-area panel, its four anchor groups,
// the veil and one particle. The panel sits under a "Units" object scaled by 100 and is
// itself scaled by 0.01, so the layout's positions (in hundreds of base pixels) move it
// by base pixels while its size stays in base pixels.
struct LayoutRig {
  explicit LayoutRig(eng::Runtime& rt) {
    auto* camObj = rt.CreateObject("Main Camera");
    camObj->tag("MainCamera");
    camObj->transform().localPosition({0, 0, -10});
    camera = camObj->AddComponent<eng::Camera>();
    cameraRatio = camObj->AddComponent<CameraRatio>();

    auto* canvasObj = rt.CreateObject("Canvas");
    canvasObj->AddComponent<eng::Canvas>();
    auto* units = rt.CreateObject("Units", &canvasObj->transform());
    units->transform().localScale({100, 100, 1});

    rt.BeginBatch();
    auto* panelObj = rt.CreateObject("SafeArea", &units->transform());
    panelObj->transform().localScale({0.01f, 0.01f, 1});
    panel = panelObj->AddComponent<eng::RectTransform>();
    area = panelObj->AddComponent<UIArea>();
    scaler = panelObj->AddComponent<ParticleScaleManager>();
    area->MainCamera = camera;
    scaler->uiarea = area;
    area->LeftTop = groups[0] = Group(rt, panelObj, "LeftTop", {0, 1});
    area->CenterTop = groups[1] = Group(rt, panelObj, "CenterTop", {0.5f, 1});
    area->RightTop = groups[2] = Group(rt, panelObj, "RightTop", {1, 1});
    area->Center = groups[3] = Group(rt, panelObj, "Center", {0.5f, 0.5f});
    topBar = rt.CreateObject("TopBar", &panelObj->transform());
    auto* bar = topBar->AddComponent<eng::RectTransform>();
    bar->anchors({0, 1}, {1, 1});  // the panel's full width along its top edge
    bar->pivot({0.5f, 1});
    bar->size({0, 100});

    veil = rt.CreateObject("WhiteOut", &canvasObj->transform());
    veil->AddComponent<eng::RectTransform>();
    area->WhateOut = veil;

    particle = rt.CreateObject("Particle", &panelObj->transform());
    scaler->particles.push_back(&particle->transform());
    rt.EndBatch();
  }

  static eng::RectTransform* Group(eng::Runtime& rt, eng::GameObject* parent, const char* name, eng::Vec2 anchor) {
    auto* o = rt.CreateObject(name, &parent->transform());
    auto* r = o->AddComponent<eng::RectTransform>();
    r->anchors(anchor, anchor);
    r->size({200, 120});
    return r;
  }

  eng::Camera* camera = nullptr;
  CameraRatio* cameraRatio = nullptr;
  eng::RectTransform* panel = nullptr;
  UIArea* area = nullptr;
  ParticleScaleManager* scaler = nullptr;
  eng::RectTransform* groups[4] = {};
  eng::GameObject* topBar = nullptr;
  eng::GameObject* veil = nullptr;
  eng::GameObject* particle = nullptr;
};
