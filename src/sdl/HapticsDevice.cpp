/*
 * Finds something that can rumble and hands Haptics a small function that plays one knock on it.
 * Open tries the haptic devices first and falls back to game controllers; a controller plugged in
 * later goes through the same OnControllerAdded.
 */
#include "sdl/HapticsDevice.h"

#include <SDL.h>

#include <string>

#include "platform/Haptics.h"
#include "platform/Log.h"

HapticsDevice::~HapticsDevice() {
  // The installed function holds a raw device handle, so it is withdrawn before that device is
  // closed.
  Haptics::SetDevice(nullptr);
  if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
}

void HapticsDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) return;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
      Log::Info(std::string("haptics: rumble on ") + (SDL_HapticName(i) ? SDL_HapticName(i) : "?"));
    } else if (h) {
      SDL_HapticClose(h);
    }
  }
  for (int i = 0; i < SDL_NumJoysticks() && !haptic_ && !controller_; ++i) OnControllerAdded(i);
  Install();
}

void HapticsDevice::OnControllerAdded(int joystickIndex) {
  // The first device found is kept: a later controller never replaces it.
  if (haptic_ || controller_ || !SDL_IsGameController(joystickIndex)) return;
  SDL_GameController* gc = SDL_GameControllerOpen(joystickIndex);
  if (!gc) return;
  if (SDL_GameControllerHasRumble(gc) != SDL_TRUE) {
    SDL_GameControllerClose(gc);
    return;
  }
  controller_ = gc;
  Log::Info(std::string("haptics: rumble on controller ") +
            (SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "?"));
  Install();
}

void HapticsDevice::Install() {
  // A medium impact: a 40 ms knock at half strength.
  if (haptic_) {
    auto* h = static_cast<SDL_Haptic*>(haptic_);
    Haptics::SetDevice([h] { SDL_HapticRumblePlay(h, 0.5f, 40); });
  } else if (controller_) {
    auto* gc = static_cast<SDL_GameController*>(controller_);
    // The low-frequency motor gets 0x5000 of 0xFFFF, about 31%, and the high-frequency one 0x8000,
    // about 50%.
    Haptics::SetDevice([gc] { SDL_GameControllerRumble(gc, 0x5000, 0x8000, 40); });
  }
}
