#include "sdl/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "feedback/SoundSwitches.h"
#include "platform/Engine.h"
#include "sdl/MixerLibrary.h"

namespace {

#ifndef __EMSCRIPTEN__
// ALSA's library writes its own lines to the terminal when it finds no
// device ("ALSA lib pcm.c:... Unknown PCM default", eight of them), before
// the game says once that it runs silent. They go to the designers' verbose
// lines instead. Where SDL uses ALSA the library is in the process already.
void AlsaLine(const char* file, int line, const char*, int, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Log::Detail(std::string("audio: ALSA ") + (file ? file : "?") + ":" + std::to_string(line) +
              ": " + text);
}

void QuietAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = SDL_LoadObject("libasound.so.2");
  if (!alsa) {
    SDL_ClearError();
    return;
  }
  // (A function pointer from the object's address, as dlsym hands it out.)
  if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler")))
    set(&AlsaLine);
  // The library stays loaded until the process ends.
}
#endif

/// A clip converted once to the device's format.
struct CachedClip {
  const SoundClip* source = nullptr;
  std::vector<uint8_t> bytes;
  Mix_Chunk* chunk = nullptr;
};

/// What the backend remembers of one scene sound source, by object id.
struct Track {
  int lastPlayCount = 0;
  int channel = -1;
  Mix_Chunk* chunk = nullptr;
  bool loop = false;
  bool seen = false;
};

}  // namespace

struct Audio::Impl {
  bool open = false;
  bool paused = false;
  int freq = 44100, channels = 2;
  Uint16 format = AUDIO_S16SYS;
  std::unordered_map<std::string, CachedClip> clips;
  std::unordered_set<std::string> badClips;
  std::unordered_map<long, Track> tracks;
  int started = 0;

  Mix_Chunk* Chunk(const std::string& path);
  bool OnChannel(const Track& t) const {
    return t.channel >= 0 && Mixer().Playing(t.channel) && Mixer().GetChunk(t.channel) == t.chunk;
  }
  void Visit(const SceneObject& o, bool musicOn, bool sfxOn);
};

Mix_Chunk* Audio::Impl::Chunk(const std::string& path) {
  if (path.empty() || badClips.count(path)) return nullptr;
  const SoundClip* clip = Resources::Has(path) ? Resources::LoadSound(path) : nullptr;
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) {
    badClips.insert(path);
    Log::Error("audio: no sound \"" + path + "\"");
    return nullptr;
  }
  auto it = clips.find(path);
  if (it != clips.end() && it->second.source == clip) return it->second.chunk;
  if (it != clips.end()) {
    // The registry was refilled: forget the old conversion.
    for (int ch = 0; ch < Mixer().AllocateChannels(-1); ++ch)
      if (Mixer().GetChunk(ch) == it->second.chunk) Mixer().HaltChannel(ch);
    Mixer().FreeChunk(it->second.chunk);
    clips.erase(it);
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate, format, Uint8(channels), freq) <
      0) {
    badClips.insert(path);
    Log::Error("audio: cannot convert \"" + path + "\": " + SDL_GetError());
    return nullptr;
  }
  CachedClip c;
  c.source = clip;
  const size_t inBytes = clip->samples.size() * 2;
  c.bytes.assign(inBytes * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1), 0);
  std::memcpy(c.bytes.data(), clip->samples.data(), inBytes);
  cvt.buf = c.bytes.data();
  cvt.len = int(inBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    badClips.insert(path);
    Log::Error("audio: cannot convert \"" + path + "\": " + SDL_GetError());
    return nullptr;
  }
  c.bytes.resize(size_t(cvt.needed ? cvt.len_cvt : int(inBytes)));
  c.chunk = Mixer().QuickLoad_RAW(c.bytes.data(), Uint32(c.bytes.size()));
  if (!c.chunk) {
    badClips.insert(path);
    return nullptr;
  }
  Mix_Chunk* chunk = c.chunk;
  clips[path] = std::move(c);
  return chunk;
}

void Audio::Impl::Visit(const SceneObject& o, bool musicOn, bool sfxOn) {
  if (!o.activeSelf()) return;
  if (const SoundSource* s = o.sound()) {
    auto [it, fresh] = tracks.try_emplace(o.id());
    Track& t = it->second;
    t.seen = true;
    const int vol = int(std::clamp(s->volume, 0.0f, 1.0f) * MIX_MAX_VOLUME);
    if (s->playCount > t.lastPlayCount) {
      t.lastPlayCount = s->playCount;
      const bool loop = s->loop;
      if (s->playing && (loop || sfxOn)) {
        if (Mix_Chunk* chunk = Chunk(s->clip)) {
          // A new play of a looping source restarts it on its own channel.
          if (OnChannel(t)) Mixer().HaltChannel(t.channel);
          t.channel = Mixer().PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
          t.chunk = chunk;
          t.loop = loop;
          if (t.channel >= 0) {
            Mixer().Volume(t.channel, loop && !musicOn ? 0 : vol);
            ++started;
          }
        }
      }
    } else if (OnChannel(t)) {
      if (!s->playing) {
        Mixer().HaltChannel(t.channel);
        t.channel = -1;
      } else {
        Mixer().Volume(t.channel, t.loop ? (musicOn ? vol : 0) : (sfxOn ? vol : 0));
      }
    }
  }
  for (const auto& ch : o.children()) Visit(*ch, musicOn, sfxOn);
}

Audio::Audio() : impl_(std::make_unique<Impl>()) {}

Audio::~Audio() {
  if (!impl_->open) return;
  Mixer().HaltChannel(-1);
  for (auto& [path, c] : impl_->clips) Mixer().FreeChunk(c.chunk);
  Mixer().CloseAudio();
}

bool Audio::Open() {
  if (std::string error; !Mixer().Load(error)) {
    Log::Info("audio: " + error + "; the game runs silent");
    return false;
  }
#ifndef __EMSCRIPTEN__
  QuietAlsa();
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mixer().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Info(std::string("audio: no sound device (") + SDL_GetError() + "); the game runs silent");
    return false;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mixer().QuerySpec(&freq, &format, &channels);
  impl_->freq = freq;
  impl_->format = format;
  impl_->channels = channels;
  Mixer().AllocateChannels(32);
  impl_->open = true;
  return true;
}

bool Audio::open() const { return impl_->open; }
int Audio::startedCount() const { return impl_->started; }

void Audio::SetPaused(bool paused) {
  if (!impl_->open || paused == impl_->paused) return;
  impl_->paused = paused;
  if (paused)
    Mixer().Pause(-1);
  else
    Mixer().Resume(-1);
}

void Audio::Update() {
  Impl& d = *impl_;
  if (!d.open) return;
  const bool musicOn = SoundSwitches::MusicOn();
  const bool sfxOn = SoundSwitches::EffectsOn();
  for (auto& [id, t] : d.tracks) t.seen = false;
  for (const auto& root : Scene::Current().roots()) d.Visit(*root, musicOn, sfxOn);
  // A source that left the scene (destroyed or hidden) stops its loop; a
  // one-shot effect is left to finish.
  for (auto it = d.tracks.begin(); it != d.tracks.end();) {
    if (!it->second.seen) {
      if (it->second.loop && d.OnChannel(it->second)) Mixer().HaltChannel(it->second.channel);
      it = d.tracks.erase(it);
    } else {
      ++it;
    }
  }
}
