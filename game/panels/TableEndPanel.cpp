#include "game/panels/TableEndPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UI.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/level/MapInfo.h"
#include "game/panels/ControlGate.h"
#include "game/player/Data.h"
#include "game/SceneNames.h"

bool TableEndPanel::HoldBeforeWrap() {
  if (gameObject().activeSelf()) return true;
  auto* stage = eng::RT().FindComponent<StageManager>(scene_names::GameManager);
  if (!stage || !stage->MapData || !Data::GameData) return false;
  const MapInfo& map = *stage->MapData;
  const int32_t level = Data::GameData->CurrentLevel;
  const int32_t count = int32_t(map.LevelDatas.size());
  // The level to build wraps onto the first record, past the table's end, right after a
  // clear (the clear panel leads on): the levels begin again.
  const bool wraps = level > count && &map.GetLevelData(level) == &map.LevelDatas.front();
  if (!wraps || level == shownFor || !ControlGate::ClearPanelShowing()) return false;
  shownFor = level;
  gameObject().SetActive(true);
  return true;
}

void TableEndPanel::OnEnable() {
  shownAt = eng::Time::time();
  if (auto* g = GetComponent<eng::CanvasGroup>()) g->alpha(0);
}

bool TableEndPanel::CanInput() const {
  return gameObject().activeInHierarchy() && eng::Time::time() - shownAt >= InputAfter;
}

void TableEndPanel::Update() {
  // Stepped here, not by a tween: the game-wide tween stop must not leave it half shown.
  if (auto* g = GetComponent<eng::CanvasGroup>())
    g->alpha(float(std::clamp((eng::Time::time() - shownAt) / FadeSeconds, 0.0, 1.0)));
  if (!CanInput() || !eng::Input::GetMouseButtonDown(0)) return;
  // The daily's control takes its own tap, on release.
  for (eng::GameObject* hit = eng::UI::Raycast(eng::Input::mousePosition()); hit;) {
    if (hit->name() == DailyName) return;
    eng::Transform* up = hit->transform().parent();
    hit = up ? &up->gameObject() : nullptr;
  }
  gameObject().SetActive(false);
  if (auto* gm = eng::RT().FindComponent<GameManager>(scene_names::GameManager)) gm->GoNext();
}

eng::Json::Value TableEndPanel::DumpValue() const {
  return {{"active", gameObject().activeInHierarchy()}, {"canInput", CanInput()}};
}
