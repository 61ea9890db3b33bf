#pragma once
// The game's music and sounds through four sound sources. Buildings call
// PlayOccupySound when the player takes one; the other operations are bound
// to interface controls. soundIsOn silences the music and the capture sound.
// It follows the game's sound switches (SoundSwitches: music and sounds,
// kept in the store): on while either is on. The speaker's ToggleSound
// mutes or brings back both; the settings panel sets each.
//
// The four source fields point at objects with a SoundSource. When the scene
// leaves one empty, Start makes a child object for it with the default clip
// (kBackgroundClip, kTouchClip, kOccupyClip; mapSound gets no clip until
// perLoadAudio).

#include <string>

#include "platform/Component.h"
#include "platform/SceneObject.h"

class AudioManager : public ComponentOf<AudioManager> {
 public:
  /// The single sound switch that stores from before the settings panel hold.
  static constexpr const char* kStoreKey = "soundison";
  static constexpr const char* kBackgroundClip = "Music/background";
  static constexpr const char* kTouchClip = "Music/touch";
  static constexpr const char* kOccupyClip = "Music/occupy";
  static constexpr const char* kCannonPrefix = "Music/s_conon_";

  /// Background music source (looping).
  ObjectRef backgroundMusic;
  /// Source whose clip perLoadAudio loads by index.
  ObjectRef mapSound;
  /// Sound switch for the background music and the capture sound.
  bool soundIsOn = true;
  /// Touch sound source.
  ObjectRef touchSound;
  /// Capture sound source.
  ObjectRef occupySound;
  /// Start the background music when the component starts (if sound is on).
  bool playMusicOnStart = true;

  AudioManager() { runWhilePaused = true; }

  /// Takes soundIsOn from the stored switches (when the store has them),
  /// fills missing sources, and starts the music when playMusicOnStart is set.
  void Start() override;
  /// Follows a change of the switches (made in the settings panel or by the
  /// speaker): soundIsOn, and the music started or stopped to match.
  void Update(float dt) override;

  /// Plays backgroundMusic when soundIsOn; otherwise nothing.
  void PlayBackgroundMusic();
  void StopBackgroundMusic();
  /// Plays occupySound when soundIsOn; otherwise nothing. Called on a capture by the player.
  void PlayOccupySound();
  /// mapSound's clip = "Music/s_conon_" + index; an unknown clip leaves it without one.
  void perLoadAudio(const std::string& index);
  /// Plays mapSound whatever soundIsOn says (silent without a clip).
  void PlayAudio();
  void stopAudio();
  /// "touch" plays touchSound whatever soundIsOn says; any other name does nothing.
  void PlaSoundByName(const std::string& name);

  /// The speaker's tap: mutes both switches, or brings back what it muted
  /// (SoundSwitches::ToggleAll), and the music follows. Returns soundIsOn.
  bool ToggleSound();
  /// Both switches on or off, and the music follows.
  void SetSoundOn(bool on);

 private:
  /// soundIsOn from the switches; the music started or stopped to match.
  void Follow();
  SceneObject* ensureSource(ObjectRef& ref, const char* childName, const char* clip, bool loop);
};
