#pragma once
// Building shake: while foreign soldiers keep hitting a building that still
// holds troops, the building jitters in the ground plane (never in height, so
// the sinking of a marked building goes on), and while the hitters are the
// player's the phone plays a medium haptic impact at each jitter step. The
// shake lapses 0.5 s after the last foreign soldier contact, or ends at once
// when the building is captured.
//
// The building's arrival rule writes on_off and isVibrate directly.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sequence.h"

class Shake : public ComponentOf<Shake> {
 public:
  /// Largest jitter offset: x bounds it along world x, z along world z (world units).
  Vec3 shakeRate{0.1f, 0.1f, 0.1f};
  /// Seconds between jitter steps.
  float shakeDertaTime = 0.1f;
  /// Shaking is requested (set by the building on a foreign hit, cleared at capture).
  bool on_off = false;
  /// Play a haptic impact at each step (set by the building: the hitter is "Our").
  bool isVibrate = false;
  /// The shake sequence runs.
  bool isshake = false;
  /// Seconds left before the request lapses; a foreign soldier contact resets it to 0.5.
  float stopTime = 0.5f;
  /// Rest position in world space, taken at Start.
  Vec3 oriPosition{0, 0, 0};

  void Start() override;
  void Update(float dt) override;
  void OnTriggerEnter(SceneObject* other) override;

  /// on_off = sign (for interface controls; the game writes the field).
  void SetShaking(bool sign);
  /// isVibrate = on_off.
  void SetVibrate(bool on_off);
  /// Starts the shake sequence.
  void Shaking();

  /// The jitter loop: runs while on_off stays set, then puts the building
  /// back at its rest x and z.
  Sequence ShakeLoop();

 private:
  // The rest position relative to the map, taken with oriPosition. The jitter
  // is applied around it, so a building whose map slot is moved (the camera
  // sequences carry a finished level away) stays on its map.
  Vec3 oriLocal_{0, 0, 0};
};
