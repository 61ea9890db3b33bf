/*
 * Impacts pass a process-wide switch, then a counter, then the player.
 */
#include "platform/Haptics.h"

namespace {
int count = 0;
bool enabled = true;
std::function<void()> device;
}  // namespace

namespace Haptics {
void PlayMediumImpact() {
  if (!enabled) return;
  ++count;
  // With no player set, the impact has still been counted above.
  if (device) device();
}
int ImpactCount() { return count; }
void ResetCount() { count = 0; }
void SetEnabled(bool on) { enabled = on; }
bool Enabled() { return enabled; }
void SetDevice(std::function<void()> player) { device = std::move(player); }
}  // namespace Haptics
