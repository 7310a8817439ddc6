#include "game/screen/UIArea.h"

#include <fmt/format.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/screen/CameraRatio.h"
#include "game/screen/CustomSafearea.h"
#include "game/screen/ParticleScaleManager.h"
#include "game/screen/SafeRect.h"

void UIArea::Awake() { Panel = GetComponent<eng::RectTransform>(); }

void UIArea::Start() {
  ParticleScaleManager = GetComponent<::ParticleScaleManager>();
  if (auto* custom = gameObject().runtime().FindComponent<CustomSafearea>(CustomSafearea::RigName)) {
    UseCustomSafeArea = custom->UseCustomSafeArea;
    CustomSafeArea = custom->CustomSafeArea;
    customScreen = custom->PresetScreen;
  }
}

void UIArea::Update() {
  auto& rt = gameObject().runtime();
  const float w = float(rt.ScreenWidth()), h = float(rt.ScreenHeight());
  if (lastWidth == w && lastHeight == h) return;
  SafeUIAreaSet2();
  lastWidth = w;
  lastHeight = h;
}

void UIArea::SafeUIAreaSet2() {
  auto& rt = gameObject().runtime();
  const float W = float(rt.ScreenWidth()), H = float(rt.ScreenHeight());
  const eng::Rect R = FittingSafeArea(UseCustomSafeArea, CustomSafeArea, rt, customScreen);
  const float c = float(BaseGameSpaceHeight) / H;
  const float w = R.width * c, h = R.height * c;
  eng::Log::Info(fmt::format("{} * {}", w, h));

  // y is divided by -100 so the panel goes up where the camera goes down. x must turn
  // the same way to land on the safe rectangle's centre: a left inset moves it right.
  eng::Transform& t = Panel->transform();
  const float ppu = CameraRatio::PixelsPerUnit;
  t.localPosition({c * (R.x - (W - R.width) * 0.5f) / ppu, c * ((H - R.height) * 0.5f - R.y) / -ppu,
                   t.localPosition().z});
  Panel->size({w, h});
  if (auto* veil = WhateOut.get())
    if (auto* r = veil->GetComponent<eng::RectTransform>()) r->size({c * W * 1.5f, c * H * 1.5f});

  const float A = R.width / R.height;
  const float B = float(BaseGameSpaceWidth) / float(BaseGameSpaceHeight);
  const float S = W / H;
  float correction = 1;
  if (A < B)
    correction = w / float(BaseGameSpaceWidth);
  else if (A > B && A > S)
    correction = CameraRatio::BaseViewSize(BaseGameSpaceHeight) / MainCamera->orthographicSize();
  UIscaleCorrection = correction;
  // Parts the scene leaves out are skipped, so one missing group does not stop the layout.
  for (auto* group : {&LeftTop, &RightTop, &CenterTop, &Center})
    if (auto* g = group->get()) g->transform().localScale({correction, correction, 0});
  if (auto* scaler = ParticleScaleManager.get()) scaler->ChangeScale();
}
