#include "game/player/SocialSdkSetting.h"

#include "engine/services/SocialSdk.h"

void SocialSdkSetting::Awake() { InitOrActivate(); }

void SocialSdkSetting::OnApplicationPause(bool pauseStatus) {
  if (!pauseStatus) InitOrActivate();
}

void SocialSdkSetting::InitOrActivate() {
  auto& sdk = eng::SocialSdk::Instance();
  if (sdk.IsInitialized())
    sdk.ActivateApp();
  else
    // The SDK may be replaced before it finishes; activate whichever one is current then.
    sdk.Init([] { eng::SocialSdk::Instance().ActivateApp(); });
}
