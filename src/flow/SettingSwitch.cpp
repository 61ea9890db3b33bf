/*
 * Flips a stored on/off setting and redraws the switch's picture from that value.
 */
#include "flow/SettingSwitch.h"

#include "flow/SettingsPanel.h"
#include "platform/SceneObject.h"

void SettingSwitch::Flip() {
  SetSetting(key, !SettingOn(key));
  Show();
}

void SettingSwitch::Show() {
  if (UiElement* ui = object()->ui()) ui->picture = Picture(SettingOn(key));
}
