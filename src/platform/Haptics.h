#pragma once
// Haptic feedback. Every impact is counted (tests read the count); a backend
// may also play it on a device.

#include <functional>

namespace Haptics {
void PlayMediumImpact();
int ImpactCount();
void ResetCount();
/// Settings switch (vibration on/off); off: nothing is counted or played.
void SetEnabled(bool on);
bool Enabled();
/// The backend's player, called for each impact.
void SetDevice(std::function<void()> player);
}  // namespace Haptics
