// Drawing on demand: what asks for a redraw or a frame, and when the runtime next needs one.
#include "engine/core/Runtime.h"

#include <algorithm>
#include <limits>

#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebClient.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/TweenManager.h"

namespace eng {

void Runtime::RequestRedraw() {
  if (rendering_) return;  // the immediate pass and the draw itself change nothing to draw again
  redraw_ = true;
  frameAsked_ = true;
  changedThisFrame_ = true;
}

void Runtime::RequestFrame() {
  if (!rendering_) frameAsked_ = true;
}

double Runtime::SecondsUntilNextFrame() const {
  if (frameAsked_ || input_->pending() || input_->held() || !startQueue_.empty() || tweens_->Count() > 0) return 0;
  // Replies are polled once a frame.
  if (auto* web = Platform::Current().InstanceIfMade<WebClient>(); web && web->Pending() > 0) return 0;
  double due = scheduler_->NextWakeUp();
  for (const auto& d : destroys_)
    if (d.obj) due = std::min(due, d.due - FrameClock::TimeSlack);
  constexpr double never = std::numeric_limits<double>::infinity();
  if (due == -never) return 0;  // a sequence waits for the next frame, time running or not
  if (due == never || clock_.timeScale <= 0) return never;
  return std::max(0.0, (due - clock_.time) / double(clock_.timeScale));
}

}  // namespace eng
