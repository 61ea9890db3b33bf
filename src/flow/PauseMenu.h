#pragma once
// The pause menu of the fight: a dim backdrop over the whole screen and a
// panel with "Paused" and four buttons, Resume, Restart level, Levels and
// Settings. The game stands still while it is up (GameManage pauses the
// scene); the level select and the settings panel open over it, and
// closing them comes back to it.

#include <functional>

class SceneObject;

struct PauseMenuActions {
  std::function<void()> resume, restart, levels, settings;
};

/// Builds the hidden menu "PauseMenu" under the canvas, with the buttons
/// "ResumeBtn", "RestartBtn", "LevelsBtn" and "SettingsBtn2". Returns its root.
SceneObject* AddPauseMenu(SceneObject* canvas, PauseMenuActions actions);
