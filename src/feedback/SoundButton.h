#pragma once
// The speaker button of the fight interface: it shows and sets what the
// game's sound switches say (SoundSwitches): "ON" under a bright speaker
// while music or sounds are on, "OFF" under a dimmed one when both are off.
// A tap mutes both, or brings back what it muted (AudioManager::ToggleSound).
// It follows the switches every frame (also while the game is paused), so it
// shows a change made in the settings panel at once.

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

  SoundButton() { runWhilePaused = true; }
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
