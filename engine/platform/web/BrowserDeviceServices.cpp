#include "engine/platform/web/BrowserDeviceServices.h"

#include <emscripten/emscripten.h>

namespace eng {

namespace {

EM_JS(void, tessora_vibrate, (int ms), {
  if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(ms);
});

// 1: opened; 0: the browser refused the new tab (a pop-up blocker).
EM_JS(int, tessora_open_tab, (const char* url), {
  var w = window.open(UTF8ToString(url), '_blank');
  if (!w) return 0;
  w.opener = null;  // the store page gets no handle on the game's page
  return 1;
});

}  // namespace

// As long as the desktop's rumble.
void BrowserDeviceServices::Rumble() { tessora_vibrate(200); }

std::string BrowserDeviceServices::OpenURL(const std::string& url) {
  return tessora_open_tab(url.c_str()) ? std::string() : "the browser did not open a new tab";
}

}  // namespace eng
