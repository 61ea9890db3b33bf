#pragma once
// The settings panel players ask for: a gear button in the top-right corner
// of the interface opens a small panel with three switches, music, sound
// effects and vibration. Each switch is kept in the store ("musicon",
// "sfxon", "vibrateon"; 1 on, 0 off, on when never set); the two sound
// switches are the game's sound model (SoundSwitches), which the speaker
// button shows and sets too. The audio backend reads the two sound keys
// every frame; vibration goes to Haptics::SetEnabled at once and when the
// panel is added. The game stands still while the panel is up.
//
// The panel is interface in the scene like every other screen: the gear and
// the panel catch the pointer, so a tap on them never reaches the map.

#include <string>

#include "feedback/SoundSwitches.h"

class SceneObject;

/// Store keys of the three switches (the two sound ones are the game's
/// sound model, SoundSwitches).
inline constexpr const char* kMusicOnKey = SoundSwitches::kMusicOnKey;
inline constexpr const char* kSfxOnKey = SoundSwitches::kSfxOnKey;
inline constexpr const char* kVibrateOnKey = "vibrateon";

/// Adds the gear button "SettingsBtn" under gearParent (the canvas when
/// null: a parent made earlier keeps the gear under the screens that cover
/// the fight) and the hidden panel "SettingsPanel" (with the switches
/// "MusicToggle", "SfxToggle", "VibrateToggle" and the close button
/// "SettingsClose") under canvas; applies the stored vibration switch.
/// Returns the panel object.
SceneObject* AddSettingsPanel(SceneObject* canvas, SceneObject* gearParent = nullptr);

/// Whether a switch is on (the stored value, on by default).
bool SettingOn(const std::string& key);
/// Sets a switch, stores it and applies it (vibration to Haptics).
void SetSetting(const std::string& key, bool on);
