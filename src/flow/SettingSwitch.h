#pragma once
// One switch of the settings panel: its picture shows the stored value of
// its key every frame (also while the game is paused), so a change made
// elsewhere (the speaker button mutes both sound switches) shows at once.

#include <string>

#include "platform/Component.h"

class SettingSwitch : public ComponentOf<SettingSwitch> {
 public:
  SettingSwitch() { runWhilePaused = true; }
  /// The store key the switch shows and flips.
  std::string key;

  void Start() override { Show(); }
  void Update(float dt) override {
    (void)dt;
    Show();
  }
  /// The tap: flips the stored value.
  void Flip();

  static const char* Picture(bool on) {
    return on ? "Texture/UI/toggleon" : "Texture/UI/toggleoff";
  }

 private:
  void Show();
};
