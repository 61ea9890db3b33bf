#include "sdl/MixerLibrary.h"

#include <SDL.h>

namespace {

// The library's names where SDL_mixer 2 is installed as a shared library:
// Linux (its run-time package, then a plain development link), macOS,
// Windows.
const std::vector<std::string>& LibraryNames() {
  static const std::vector<std::string> names = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so",
                                                 "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"};
  return names;
}

}  // namespace

bool MixerLibrary::Load(std::string& error) { return LoadFrom(LibraryNames(), error); }

bool MixerLibrary::LoadFrom(const std::vector<std::string>& names, std::string& error) {
  if (tried_) {
    error = error_;
    return loaded_;
  }
  tried_ = true;
#ifdef __EMSCRIPTEN__
  (void)names;
#define TINTWAR_MIXER_LINK(name) name = &Mix_##name;
  TINTWAR_MIXER_FUNCTIONS(TINTWAR_MIXER_LINK)
#undef TINTWAR_MIXER_LINK
#else
  void* library = nullptr;
  for (const std::string& name : names)
    if ((library = SDL_LoadObject(name.c_str()))) break;
  if (!library) return Refuse(nullptr, std::string("no SDL_mixer library (") + SDL_GetError() + ")", error);
  // (A function pointer from the object's address, as dlsym hands it out.)
#define TINTWAR_MIXER_FIND(name)                                                     \
  name = reinterpret_cast<decltype(name)>(SDL_LoadFunction(library, "Mix_" #name)); \
  if (!name) return Refuse(library, "the SDL_mixer library lacks Mix_" #name, error);
  TINTWAR_MIXER_FUNCTIONS(TINTWAR_MIXER_FIND)
#undef TINTWAR_MIXER_FIND
  // The library stays loaded until the process ends.
#endif
  loaded_ = true;
  return true;
}

bool MixerLibrary::Refuse(void* library, const std::string& why, std::string& error) {
#ifndef __EMSCRIPTEN__
  SDL_UnloadObject(library);
#else
  (void)library;
#endif
#define TINTWAR_MIXER_FORGET(name) name = nullptr;
  TINTWAR_MIXER_FUNCTIONS(TINTWAR_MIXER_FORGET)
#undef TINTWAR_MIXER_FORGET
  error = error_ = why;
  return false;
}

MixerLibrary& Mixer() {
  static MixerLibrary library;
  return library;
}
