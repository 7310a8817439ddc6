#include "game/panels/RuleLine.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/board/StageManager.h"
#include "game/player/SettingsFile.h"

std::string RuleLine::Shown() {
  std::string s = Text;
  const size_t at = s.find(" equal");
  if (at != std::string::npos) s[at] = '\n';
  return s;
}

void RuleLine::Awake() { seen = SettingsFile::Load().RuleShown; }

void RuleLine::Update() {
  auto* label = Label.get();
  if (!label) return;
  StageManager* stage = Stage.get();
  // The stage's own level: while the clear panel of level 2 shows, the record already
  // names level 3 but the board is still level 2's.
  const bool onLevel = !seen && stage && stage->HasStage() && stage->BuiltLevel() == Level;
  if (onLevel && stage->HandCards.size() < stage->CurrentLevelData->CardNum.size()) {
    // The first placement: the line has done its work, for good.
    seen = true;
    SettingsFile::Values v = SettingsFile::Load();
    v.RuleShown = true;
    SettingsFile::Save(v);
  }
  const bool show = onLevel && !seen;
  sideways_ = stage && stage->HandSideways;
  if (show) {
    const LevelData& l = *stage->CurrentLevelData;
    const float boardBottom = StageManager::TilePosition(l.Col, l.Row, 0, l.Row - 1).y - 0.5f;
    if (stage->HandSideways) {
      // The hand stands beside the board: the line goes over the hand, where the eye
      // looks for the card to play.
      const int n = int(l.CardNum.size());
      const float handTop = StageManager::SidewaysHandPosition(n, 0, stage->SidewaysHandCentre).y + 0.5f;
      label->transform().position({stage->SidewaysHandCentre.x, handTop + SidewaysGap + SidewaysBox.y / 2, 0});
    } else {
      // Midway between the board's lowest tiles and the hand's highest cards.
      const float handTop = stage->CardCreatedArea->transform().position().y + (l.CardNum.size() > 4 ? 0.6f : 0.0f) + 0.5f;
      label->transform().position({0, (boardBottom + handTop) / 2, 0});
    }
  }
  if (label->gameObject().activeSelf() != show) label->gameObject().SetActive(show);
}

bool RuleLine::Showing() const { return Label && Label->gameObject().activeInHierarchy(); }

std::optional<eng::Rect> RuleLine::ScreenBox() const {
  eng::Camera* cam = eng::Camera::main();
  if (!Showing() || !cam) return std::nullopt;
  const eng::Vec3 c = Label->transform().position();
  const eng::Vec2 box = sideways_ ? SidewaysBox : Box;
  const eng::Vec3 a = cam->WorldToScreenPoint({c.x - box.x / 2, c.y - box.y / 2, 0});
  const eng::Vec3 b = cam->WorldToScreenPoint({c.x + box.x / 2, c.y + box.y / 2, 0});
  return eng::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

eng::Json::Value RuleLine::DumpValue() const {
  return {{"shown", Showing()}, {"seen", seen}, {"text", Showing() ? std::string(Text) : std::string()}};
}
