#include "game/panels/TableEndPanel.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIText.h"
#include "game/board/GameManager.h"
#include "game/board/StageManager.h"
#include "game/level/MapInfo.h"
#include "game/panels/ControlGate.h"
#include "game/player/Data.h"
#include "game/SceneNames.h"

std::string TableEndPanel::BodyFor(int32_t level) {
  return "From level " + std::to_string(level) + " on, the boards\nbegin again from the first.";
}

bool TableEndPanel::HoldBeforeWrap() {
  if (gameObject().activeSelf()) return true;
  const StageManager* stage = Gate.Stage.get();
  if (!stage || !stage->MapData || !Data::GameData) return false;
  const MapInfo& map = *stage->MapData;
  if (map.LevelDatas.empty()) return false;
  // After a clear the record already names the next level.
  const int32_t level = Data::GameData->CurrentLevel;
  const int32_t cleared = level - 1;
  // Only the level that played the table's last record ends the table; later passes
  // over the repeated levels never reach that record again.
  const bool tableEnds = cleared >= 0 && &map.GetLevelData(cleared) == &map.LevelDatas.back();
  if (!tableEnds || level == shownFor || !Gate.ClearPanelShowing()) return false;
  shownFor = level;
  // The levels keep counting on, so the words name the number the header is about to show.
  if (auto* body = BodyText.get()) body->text(BodyFor(level));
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
  if (auto* gm = Gate.Referee.get()) gm->GoNext();
}

eng::Json::Value TableEndPanel::DumpValue() const {
  const eng::UIText* body = BodyText.get();
  return {{"active", gameObject().activeInHierarchy()},
          {"canInput", CanInput()},
          {"body", body && gameObject().activeInHierarchy() ? body->text() : std::string()}};
}
