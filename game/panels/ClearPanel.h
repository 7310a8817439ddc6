#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

// The level-clear panel: activation alone runs the show (particles, veil, a praise
// word, the caption, the prompt); a touch or a mouse release then veils the screen,
// asks the referee for the next level, and hides the panel again.
class ClearPanel : public eng::Component {
 public:
  std::array<std::string, 5> messege{"Wonderful!", "Impressive!", "Fantastic!", "Incredible!", "Marvelous!"};
  eng::Ref<eng::UIText> Wonderful;
  eng::Ref<eng::UIText> LevelComplete;
  eng::Ref<eng::UIText> Continue;
  eng::Ref<eng::UIImage> WhiteOut;
  std::vector<eng::Ref<eng::GameObject>> ClearParticle;  // each carries a CanvasGroup
  bool isCanInput = false;

  void OnEnable() override { Show(); }
  void Update() override;

  void Show();
  void FadeAndNextStage();

  // The praise word on show, or empty while it is hidden.
  std::string Praise() const;

 private:
  eng::Co ShowSequence();
  eng::Co LeaveSequence();
  eng::CanvasGroup* Group() const { return GetComponent<eng::CanvasGroup>(); }
};
