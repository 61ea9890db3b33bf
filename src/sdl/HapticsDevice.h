#pragma once
// The phone's vibration on desktop: the medium impact of the game plays as a
// short rumble on the first haptic device, or on a game controller that can
// rumble. Without either, impacts are only counted (Haptics::ImpactCount).

class HapticsDevice {
 public:
  ~HapticsDevice();
  /// Looks for a device and hands a player to Haptics::SetDevice.
  void Open();
  /// A controller was plugged in: use it when nothing rumbles yet.
  void OnControllerAdded(int joystickIndex);

 private:
  void Install();
  void* haptic_ = nullptr;      // SDL_Haptic*
  void* controller_ = nullptr;  // SDL_GameController*
};
