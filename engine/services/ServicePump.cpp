#include "engine/services/ServicePump.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/services/Services.h"

namespace eng {


void ServicePump::Update() {
  Services::Poll();
  if (Services::Busy()) {
    gameObject().runtime().RequestFrame();
    return;
  }
  const double retry = Services::SecondsUntilRetry();
  if (!waking_ && retry < std::numeric_limits<double>::infinity()) StartCoroutine(WakeIn(retry));
}

Co ServicePump::WakeIn(double seconds) {
  waking_ = true;
  co_await wait(seconds);
  waking_ = false;  // resuming gives the frame in which Update polls again
}

void ServicePump::Ensure() {
  if (!Runtime::Exists()) return;
  Runtime::Get().RequestFrame();  // the work that needs the pump waits for a frame
  // Each runtime has its own pump, found by its name.
  Runtime& rt = Runtime::Get();
  if (GameObject* o = rt.Find(kObjectName); o && !o->destroyed()) return;
  GameObject* obj = rt.CreateObject(kObjectName);
  rt.DontDestroyOnLoad(obj);
  obj->AddComponent<ServicePump>();
}

}  // namespace eng
