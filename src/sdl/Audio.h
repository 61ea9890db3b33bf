#pragma once
// Sound through SDL_mixer, loaded when the sound opens (MixerLibrary.h).
// The game only sets fields of SoundSource features (clip, loop, volume,
// playCount, playing); once a frame the backend looks at every shown
// source: a grown playCount plays its clip, a looping source loops, stop()
// (playing false) stops it. Looping sources are the music and obey the
// "musicon" switch of the store; the others are effects and obey "sfxon".
// Without a sound device or the mixer library the game runs silent after
// one log line.

#include <memory>

class Audio {
 public:
  Audio();
  ~Audio();
  /// Opens the device; false (logged once) when there is none.
  bool Open();
  /// Follows the scene's sound sources; call once per drawn frame.
  void Update();
  /// Pauses or resumes every channel (the window lost or regained focus).
  void SetPaused(bool paused);
  /// Plays started so far (the screenshot checks and tests read it).
  int startedCount() const;
  bool open() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
