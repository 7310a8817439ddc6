#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/platform/Json.h"

// The end of the table: after its last level is cleared, before the levels begin again
// from the first, one short panel says so. The referee's continue comes here first; a tap
// on the panel lets it go on. Shown once for each time the table ends; a skip past the
// last level wraps without it, as nothing was cleared.
class TableEndPanel : public eng::Component {
 public:
  static constexpr const char* Title = "Every level cleared!";
  static constexpr const char* Body = "The levels begin again from level 1.";
  static constexpr const char* Prompt = "Tap to continue";
  static constexpr const char* DailyOffer = "Play today's puzzle";
  static constexpr const char* DailyName = "TableEndDaily";  // its control; a tap there is not a continue
  static constexpr float FadeSeconds = 0.3f;
  static constexpr float InputAfter = 0.6f;  // seconds; the tap that left the clear panel is over

  // Called at the start of the continue after a clear. True while the panel holds the
  // continue back: it has just opened (or is open) before the wrap.
  bool HoldBeforeWrap();
  bool CanInput() const;

  void OnEnable() override;
  void Update() override;

  // {"active": bool, "canInput": bool}
  eng::Json::Value DumpValue() const;

 private:
  double shownAt = 0;
  int32_t shownFor = -1;  // the level whose build the panel came before
};
