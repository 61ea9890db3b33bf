#pragma once
// SDL_mixer, found when the sound opens (after the first frame) instead of
// at the process's start. The game hands the mixer raw samples only, yet
// the library's music decoders pull in some twenty more shared libraries;
// loading them all before main cost about 3 ms of the start to the first
// frame. The browser build links the mixer as usual and only fills the
// table. Audio calls the mixer through Mixer() alone.

#include <SDL_mixer.h>

#include <string>
#include <vector>

// The mixer's functions the game calls (without their Mix_ prefix).
#define TINTWAR_MIXER_FUNCTIONS(X) \
  X(OpenAudio)                     \
  X(CloseAudio)                    \
  X(QuerySpec)                     \
  X(AllocateChannels)              \
  X(QuickLoad_RAW)                 \
  X(FreeChunk)                     \
  X(PlayChannelTimed)              \
  X(HaltChannel)                   \
  X(Playing)                       \
  X(GetChunk)                      \
  X(Volume)                        \
  X(Pause)                         \
  X(Resume)

struct MixerLibrary {
#define TINTWAR_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
  TINTWAR_MIXER_FUNCTIONS(TINTWAR_MIXER_FIELD)
#undef TINTWAR_MIXER_FIELD

  /// Finds the library and every function above, once; later calls return
  /// the first answer. False, with the reason in `error`, when the library
  /// or one of its functions is missing (the game then runs silent).
  bool Load(std::string& error);
  /// The same with the library's file names to try, in turn.
  bool LoadFrom(const std::vector<std::string>& names, std::string& error);

 private:
  /// Unloads `library` (when given), forgets every function, keeps `why`.
  bool Refuse(void* library, const std::string& why, std::string& error);

  bool tried_ = false;
  bool loaded_ = false;
  std::string error_;
};

/// The process's one table of the mixer's functions.
MixerLibrary& Mixer();
