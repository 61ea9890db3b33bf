/*
 * Builds the gear button and the settings panel, and reads and writes the settings behind them.
 * AddSettingsPanel makes the objects through Element, Label and Row and leaves the panel hidden;
 * from there taps drive it. A toggle's tap goes to SettingSwitch::Flip, which calls SetSetting,
 * and the picture comes back through SettingOn, so the panel holds no copy of the state.
 */
#include "flow/SettingsPanel.h"

#include "flow/SettingSwitch.h"
#include "flow/TopAnchor.h"
#include "platform/Engine.h"

namespace {

SceneObject* Element(SceneObject* parent, const std::string& name, Vec3 pos, Vec2 size,
                     const std::string& picture, Color color = {1, 1, 1, 1}) {
  SceneObject* o = Scene::Current().CreateObject(name, parent);
  o->setLocalPosition(pos);
  UiElement* ui = o->addUi();
  ui->size = size;
  ui->picture = picture;
  ui->color = color;
  return o;
}

SceneObject* Label(SceneObject* parent, const std::string& name, Vec3 pos, Vec2 size,
                   const std::string& text, float px, Color color) {
  SceneObject* o = Element(parent, name, pos, size, "");
  o->ui()->catchesPointer = false;
  TextLabel* l = o->addLabel();
  l->text = text;
  l->size = px;
  l->color = color;
  l->bold = true;
  return o;
}


/// One row of the panel: icon, name and a switch that flips the stored key.
void Row(SceneObject* panel, const std::string& name, const std::string& icon,
         const std::string& text, const char* key, float y) {
  Element(panel, name + "Icon", {-150, y, 0}, {48, 48}, icon)->ui()->catchesPointer = false;
  Label(panel, name + "Label", {-30, y, 0}, {160, 40}, text, 26, {0.16f, 0.19f, 0.28f, 1});
  SceneObject* toggle = Element(panel, name + "Toggle", {130, y, 0}, {96, 52},
                                SettingSwitch::Picture(SettingOn(key)));
  toggle->addComponent<SettingSwitch>()->key = key;
  // The handler holds an ObjectRef and tests it at each tap, so a tap after the toggle is gone
  // does nothing.
  ObjectRef self(toggle);
  toggle->ui()->onClick = [self] {
    if (SettingSwitch* s = self ? self->getComponent<SettingSwitch>() : nullptr) s->Flip();
  };
}

}  // namespace

bool SettingOn(const std::string& key) {
  if (key == kMusicOnKey) return SoundSwitches::MusicOn();
  if (key == kSfxOnKey) return SoundSwitches::EffectsOn();
  // Any stored value but 0 counts as on, not just the 1 that SetSetting writes.
  return Store::GetInt(key, 1) != 0;
}

void SetSetting(const std::string& key, bool on) {
  Store::SetInt(key, on ? 1 : 0);
  if (key == kVibrateOnKey) Haptics::SetEnabled(on);
}

SceneObject* AddSettingsPanel(SceneObject* canvas, SceneObject* gearParent) {
  if (!canvas) return nullptr;
  // SetSetting tells Haptics only when it is called, so a value stored by an earlier run has to be
  // applied here.
  Haptics::SetEnabled(SettingOn(kVibrateOnKey));

  // The gear in the top-right corner of the 540 by 960 layout.
  SceneObject* gear = Element(gearParent ? gearParent : canvas, "SettingsBtn", {222, 432, 0},
                              {68, 68}, "Texture/UI/gear");
  // TopAnchor takes the position set above as its home at Start. With its centre at 432 and half
  // its height 34, the gear's top edge is at 466, 14 below the layout's edge at 480.
  gear->addComponent<TopAnchor>();

  // The panel, hidden until the gear is tapped, drawn over the rest of the
  // interface; a dim backdrop behind it takes every tap outside the panel
  // and closes it.
  SceneObject* root = Scene::Current().CreateObject("SettingsPanel", canvas);
  root->addUi()->size = {4000, 4000};
  root->ui()->color = {0.02f, 0.03f, 0.08f, 0.55f};
  ObjectRef rootRef(root);
  root->ui()->onClick = [rootRef] {
    if (rootRef) rootRef->setActive(false);
  };
  SceneObject* panel = Element(root, "SettingsBox", {0, 40, 0}, {420, 330}, "Texture/UI/panel");
  panel->ui()->onClick = [] {};  // a tap on the panel itself does nothing
  Label(panel, "SettingsTitle", {0, 125, 0}, {300, 50}, "Settings", 36, {0.16f, 0.19f, 0.28f, 1});
  // Row heights count from the panel's centre and step down by 75.
  Row(panel, "Music", "Texture/UI/music", "Music", kMusicOnKey, 50);
  Row(panel, "Sfx", "Texture/UI/sound", "Sounds", kSfxOnKey, -25);
  Row(panel, "Vibrate", "Texture/UI/vibrate", "Vibration", kVibrateOnKey, -100);
  SceneObject* close = Element(panel, "SettingsClose", {185, 140, 0}, {56, 56}, "Texture/UI/close");
  close->ui()->onClick = [rootRef] {
    if (rootRef) rootRef->setActive(false);
  };
  // Hiding the root hides everything under it; the gear hangs under another parent and is not
  // affected.
  root->setActive(false);
  gear->ui()->onClick = [rootRef] {
    if (rootRef) rootRef->setActive(true);
  };
  return root;
}
