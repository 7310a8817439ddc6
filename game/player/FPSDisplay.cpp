#include "game/player/FPSDisplay.h"

#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/time/Time.h"
#include "engine/ui/GUI.h"

void FPSDisplay::Awake() { eng::Time::targetFrameRate(100); }

void FPSDisplay::Update() { deltaTime += (eng::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSDisplay::Text() const {
  // Before the first frame there is no duration to divide by.
  const double fps = deltaTime > 0 ? 1.0 / double(deltaTime) : 0.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", double(deltaTime) * 1000.0, fps);
  return buf;
}

void FPSDisplay::OnGUI() {
  const int w = eng::RT().ScreenWidth();
  const int h = eng::RT().ScreenHeight();
  const int f = (2 * h) / 100;
  eng::GUIStyle style;
  style.alignment = eng::TextAnchor::UpperLeft;
  style.fontSize = f;
  style.textColor = eng::Color(0, 0, 0.5f, 1);
  // A strip along the top: screen rectangles have their origin at the bottom left.
  eng::GUI::Label(eng::Rect(0, float(h - f), float(w), float(f)), Text(), style);
}
