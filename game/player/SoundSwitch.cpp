/*
 * Applies the stored Sound setting on waking and writes it back only from Toggle, so IsOn(value)
 * alone changes the indicator and sounds without saving.
 */
#include "game/player/SoundSwitch.h"

#include "game/player/SettingsFile.h"
#include "game/sound/GameSound.h"

void SoundSwitch::Awake() {
  GameSound::Prepare();
  IsOn(SettingsFile::Load().Sound);
}

void SoundSwitch::IsOn(bool value) {
  if (auto* on = On.get()) on->SetActive(value);
  isOn = value;
  GameSound::Enabled(value);
}

void SoundSwitch::Toggle() {
  IsOn(!isOn);
  SettingsFile::Values v = SettingsFile::Load();  // the file's other settings stay
  v.Sound = isOn;
  SettingsFile::Save(v);
}
