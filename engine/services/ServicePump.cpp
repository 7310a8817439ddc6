#include "engine/services/ServicePump.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/services/Services.h"

namespace eng {

namespace {
// Reads as empty once its runtime is gone, so a new runtime gets a new pump.
Ref<GameObject>& PumpObject() {
  static Ref<GameObject> obj;
  return obj;
}
}  // namespace

void ServicePump::Update() {
  Services::Poll();
  if (Services::Busy()) gameObject().runtime().RequestFrame();
}

void ServicePump::Ensure() {
  if (!Runtime::Exists()) return;
  Runtime::Get().RequestFrame();  // the work that needs the pump waits for a frame
  auto& ref = PumpObject();
  if (GameObject* o = ref.get(); o && !o->destroyed() && &o->runtime() == &Runtime::Get()) return;
  Runtime& rt = Runtime::Get();
  GameObject* obj = rt.CreateObject(kObjectName);
  rt.DontDestroyOnLoad(obj);
  obj->AddComponent<ServicePump>();
  ref = obj;
}

}  // namespace eng
