/*
 * Plays the music and sounds through four sound sources, where a missing source or clip just means
 * silence. Start fills the empty source fields first; before that, requests on them do nothing.
 * ToggleSound and SetSoundOn write the stored switches and then call Follow, which sets soundIsOn
 * and starts or stops sources to match, while Update catches changes made elsewhere.
 */
#include "feedback/AudioManager.h"

#include "feedback/SoundSwitches.h"
#include "platform/Events.h"
#include "platform/Features.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Store.h"

namespace {
// The source of a sound field, or null when the field names no object or
// the object carries no sound source.
SoundSource* SourceOf(const ObjectRef& ref) { return ref ? ref->sound() : nullptr; }

// Plays a source only when it has a clip that exists; a missing clip keeps
// the sound silent (the registry has already logged the unknown path).
void PlayIfClip(SoundSource* s) {
  if (!s || s->clip.empty()) return;
  if (!Resources::Has(s->clip)) return;
  s->play();
}
}  // namespace

SceneObject* AudioManager::ensureSource(ObjectRef& ref, const char* childName, const char* clip,
                                        bool loop) {
  // A source set up by the scene is returned untouched, so its own clip and loop flag win over the
  // defaults.
  if (ref && ref->sound()) return ref.get();
  // A named object without a sound source gets one added in place; only an empty field makes a new
  // child.
  SceneObject* holder = ref ? ref.get() : Scene::Current().CreateObject(childName, object());
  SoundSource* s = holder->addSound();
  s->loop = loop;
  if (clip) {
    if (Resources::LoadSound(clip))
      s->clip = clip;
    else
      s->clip.clear();  // LoadSound logged the missing clip once
  }
  ref = holder;
  return holder;
}

void AudioManager::Start() {
  if (SoundSwitches::AnyStored()) soundIsOn = SoundSwitches::AnyOn();
  ensureSource(backgroundMusic, "BackgroundMusic", kBackgroundClip, true);
  ensureSource(mapSound, "MapSound", nullptr, false);
  ensureSource(touchSound, "TouchSound", kTouchClip, false);
  ensureSource(occupySound, "OccupySound", kOccupyClip, false);
  if (playMusicOnStart) PlayBackgroundMusic();
}

void AudioManager::PlayBackgroundMusic() {
  if (!soundIsOn) return;
  PlayIfClip(SourceOf(backgroundMusic));
}

void AudioManager::StopBackgroundMusic() {
  if (SoundSource* s = SourceOf(backgroundMusic)) s->stop();
}

void AudioManager::PlayOccupySound() {
  if (!soundIsOn) return;
  PlayIfClip(SourceOf(occupySound));
}

void AudioManager::perLoadAudio(const std::string& index) {
  SoundSource* s = SourceOf(mapSound);
  if (!s) return;
  std::string path = kCannonPrefix + index;
  // Index "2" gives "Music/s_conon_2". An unknown path clears the clip, so PlayAudio falls silent
  // instead of repeating the previous one.
  s->clip = Resources::LoadSound(path) ? path : std::string();
}

void AudioManager::PlayAudio() { PlayIfClip(SourceOf(mapSound)); }

void AudioManager::stopAudio() {
  if (SoundSource* s = SourceOf(mapSound)) s->stop();
}

void AudioManager::PlaSoundByName(const std::string& name) {
  if (name == "touch") PlayIfClip(SourceOf(touchSound));
}

bool AudioManager::ToggleSound() {
  SoundSwitches::ToggleAll();
  Follow();
  Events::Report("sound", {{"on", soundIsOn}});
  return soundIsOn;
}

void AudioManager::SetSoundOn(bool on) {
  SoundSwitches::SetBoth(on);
  Follow();
}

void AudioManager::Update(float dt) {
  (void)dt;
  // With nothing stored, soundIsOn keeps its present value.
  if (SoundSwitches::AnyStored() && SoundSwitches::AnyOn() != soundIsOn) Follow();
}

void AudioManager::Follow() {
  soundIsOn = SoundSwitches::AnyOn();
  if (soundIsOn) {
    SoundSource* music = SourceOf(backgroundMusic);
    // Music already playing is left to run, so SetSoundOn(true) while sound is on does not restart
    // it.
    if (!music || !music->playing) PlayBackgroundMusic();
  } else {
    StopBackgroundMusic();
    if (SoundSource* s = SourceOf(occupySound)) s->stop();
  }
}
