#include "feedback/SoundSwitches.h"

#include "platform/Store.h"

namespace {
// What the speaker's last mute switched off, to bring back on the next tap.
struct Muted {
  bool any = false;
  bool music = false;
  bool effects = false;
};
Muted& LastMute() {
  static Muted muted;
  return muted;
}

bool Switch(const char* key) {
  const int legacy = Store::GetInt(SoundSwitches::kLegacyKey, 1);
  return Store::GetInt(key, legacy) != 0;
}
}  // namespace

namespace SoundSwitches {

bool MusicOn() { return Switch(kMusicOnKey); }
bool EffectsOn() { return Switch(kSfxOnKey); }
bool AnyOn() { return MusicOn() || EffectsOn(); }
bool AnyStored() {
  return Store::HasKey(kMusicOnKey) || Store::HasKey(kSfxOnKey) || Store::HasKey(kLegacyKey);
}

void SetMusic(bool on) { Store::SetInt(kMusicOnKey, on ? 1 : 0); }
void SetEffects(bool on) { Store::SetInt(kSfxOnKey, on ? 1 : 0); }

bool ToggleAll() {
  Muted& muted = LastMute();
  if (AnyOn()) {
    muted = {true, MusicOn(), EffectsOn()};
    SetMusic(false);
    SetEffects(false);
  } else {
    // Back what the mute took away; after a mute made in the settings
    // (or none at all), both.
    const bool music = muted.any ? muted.music : true;
    const bool effects = muted.any ? muted.effects : true;
    SetMusic(music);
    SetEffects(effects);
    muted = {};
  }
  return AnyOn();
}

void SetBoth(bool on) {
  SetMusic(on);
  SetEffects(on);
  LastMute() = {};
}

void Reset() { LastMute() = {}; }

}  // namespace SoundSwitches
