#pragma once
// The speaker button of the fight interface: a tap switches the game's sound
// off or on (AudioManager::ToggleSound, which keeps the choice in the store
// under "soundison"). The button shows the state: the speaker picture bright
// with "ON" under it, or dimmed with "OFF". It follows soundIsOn every frame,
// so it also shows a switch made elsewhere or read from the store at start.

#include "platform/Component.h"
#include "platform/SceneObject.h"

class AudioManager;

class SoundButton : public ComponentOf<SoundButton> {
 public:
  static constexpr const char* kPicture = "Texture/UI/sound";

  /// The object with the scene's AudioManager; empty: the first one found.
  ObjectRef audio;
  /// The child label that reads "ON" or "OFF".
  ObjectRef stateLabel;
  /// The state on show (true: sound on).
  bool shownOn = true;

  void Start() override;
  void Update(float dt) override;
  /// The tap: flips the sound switch. Bound to the button's onClick.
  void Press();
  /// Shows a state on the picture and the label.
  void ShowState(bool on);

 private:
  AudioManager* Audio();
};

/// Makes the speaker button "SoundBtn" under an interface parent at a local
/// position (pixels), with its state label "SoundState", the SoundButton
/// component and the tap bound to Press. Returns the button.
SceneObject* MakeSoundButton(SceneObject* parent, Vec2 position, SceneObject* audio);
