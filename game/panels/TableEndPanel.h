#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Json.h"
#include "engine/ui/UIText.h"
#include "game/panels/ControlGate.h"

// The end of the table: after the clear of the level that plays the table's last record,
// before the boards begin again from the first, one short panel says so. The referee's
// continue comes here first; a tap on the panel lets it go on. A skip past the last level
// wraps without it, as nothing was cleared.
class TableEndPanel : public eng::Component {
 public:
  static constexpr const char* Title = "Every level cleared!";
  // The body's words before the next level is known; shown, they are BodyFor(that level).
  static constexpr const char* Body = "The boards begin again from the first.";
  static constexpr const char* Prompt = "Tap to continue";
  static constexpr const char* DailyOffer = "Play today's puzzle";
  static constexpr const char* DailyName = "TableEndDaily";  // its control; a tap there is not a continue
  static constexpr float FadeSeconds = 0.3f;
  static constexpr float InputAfter = 0.6f;  // seconds; the tap that left the clear panel is over

  eng::Ref<eng::UIText> BodyText;  // set by the scene
  // Handed over when the scene is built: the referee it continues, the stage whose table
  // it watches, and the clear panel it follows.
  ControlGate Gate;

  static std::string BodyFor(int32_t level);

  // Called at the start of the continue after a clear. True while the panel holds the
  // continue back: it has just opened (or is open) before the wrap.
  bool HoldBeforeWrap();
  bool CanInput() const;

  void OnEnable() override;
  void Update() override;

  // {"active": bool, "canInput": bool, "body": the body's words while shown, else ""}
  eng::Json::Value DumpValue() const;

 private:
  double shownAt = 0;
  int32_t shownFor = -1;  // the level whose build the panel came before
};
