/*
 * Builds the pause menu under the canvas, moves each action into its button and leaves the menu
 * hidden until the caller shows it.
 */
#include "flow/PauseMenu.h"

#include "flow/UiParts.h"

SceneObject* AddPauseMenu(SceneObject* canvas, PauseMenuActions actions) {
  using namespace UiParts;
  if (!canvas) return nullptr;
  SceneObject* root = Backdrop("PauseMenu", canvas, Color{0.02f, 0.03f, 0.08f, 0.6f});
  SceneObject* panel = Element("PauseBox", root, Vec2{0, 20}, Vec2{400, 520}, kPanelPicture);
  panel->ui()->catchesPointer = true;
  panel->ui()->onClick = [] {};  // a tap on the panel itself does nothing
  Label("PauseTitle", panel, Vec2{0, 200}, "Paused", 44, {0.16f, 0.19f, 0.28f, 1});
  // Button centres are 100 apart and the buttons 84 high, which leaves gaps of 16; positions count
  // from the panel's centre, not the screen's.
  const Vec2 size{300, 84};
  Button("ResumeBtn", panel, Vec2{0, 95}, size, "Resume", std::move(actions.resume),
         {0.25f, 0.72f, 0.38f, 1});
  Button("RestartBtn", panel, Vec2{0, -5}, size, "Restart level", std::move(actions.restart));
  Button("LevelsBtn", panel, Vec2{0, -105}, size, "Levels", std::move(actions.levels));
  Button("SettingsBtn2", panel, Vec2{0, -205}, size, "Settings", std::move(actions.settings),
         {0.5f, 0.55f, 0.66f, 1});
  root->setActive(false);
  return root;
}
