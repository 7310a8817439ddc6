#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Co.h"
#include "engine/ui/UIText.h"

// A plain clear panel: activated by the referee's ClearShow, it shows a praise word and
// a prompt, and once input opens, a tap leads on through GameManager::GoNext. Its
// full-screen image catches the pointer while it is shown, so nothing behind it takes a tap.
class SimpleClearPanel : public eng::Component {
 public:
  static constexpr double InputDelay = 1.0;  // seconds before a tap leads on
  static constexpr std::array<const char*, 5> messege{"Wonderful!", "Impressive!", "Fantastic!", "Incredible!",
                                                       "Marvelous!"};

  eng::Ref<eng::UIText> Wonderful;  // the praise line
  eng::Ref<eng::UIText> Continue;   // the prompt

  void OnEnable() override;
  void Update() override;

  bool isCanInput() const { return isCanInput_; }
  const std::string& Praise() const { return praise_; }

 private:
  eng::Co OpenInput();

  bool isCanInput_ = false;
  std::string praise_;
};
