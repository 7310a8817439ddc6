/*
 * Polls the save problem on each update and mirrors it onto the label, touching text or active
 * state only on a difference.
 */
#include "game/player/SaveNotice.h"

#include "engine/core/GameObject.h"
#include "game/player/DataManager.h"

void SaveNotice::Update() {
  auto* t = Text.get();
  if (!t) return;
  const std::string problem = DataManager::SaveProblem();
  if (t->text() != problem) t->text(problem);
  if (t->gameObject().activeSelf() == problem.empty()) t->gameObject().SetActive(!problem.empty());
}
