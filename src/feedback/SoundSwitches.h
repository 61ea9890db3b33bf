#pragma once
// The game's one sound model: two switches kept in the store, music
// ("musicon": the looping background music) and sounds ("sfxon": every
// other sound), 1 on and 0 off, on when never set. The settings panel shows
// and sets each; the speaker button shows ON while either is on and OFF
// when both are off, and its tap mutes both, or brings back the ones it
// muted (both when nothing was muted by it). AudioManager::soundIsOn
// follows them: on while either is. The audio backend reads the two keys
// every frame.
//
// A store from before the settings panel may hold only "soundison": its 0
// reads as both switches off, its 1 as both on.

namespace SoundSwitches {
inline constexpr const char* kMusicOnKey = "musicon";
inline constexpr const char* kSfxOnKey = "sfxon";
/// The single sound switch of older stores.
inline constexpr const char* kLegacyKey = "soundison";

bool MusicOn();
bool EffectsOn();
/// Either switch is on.
bool AnyOn();
/// One of the switches was ever stored (or the older single switch).
bool AnyStored();
void SetMusic(bool on);
void SetEffects(bool on);
/// The speaker's tap. Returns AnyOn() after it.
bool ToggleAll();
/// Both switches on or off (what a tap brings back is forgotten).
void SetBoth(bool on);
/// Forgets what the last mute switched off (a new game).
void Reset();
}  // namespace SoundSwitches
