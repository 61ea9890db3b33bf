/*
 * Jitters an object through a sequence steered by flags: a contact refills stopTime, Update counts
 * it down and starts the loop while on_off is set, and clearing on_off lets the loop finish by
 * restoring the rest position.
 */
#include "feedback/Shake.h"

#include <string>

#include "platform/Haptics.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"

void Shake::Start() {
  oriPosition = object()->position();
  oriLocal_ = object()->localPosition();
}

void Shake::Update(float dt) {
  stopTime -= dt;
  if (stopTime < 0) {
    // No foreign soldier for 0.5 s: the request lapses, and the running
    // sequence puts the building back at its next step.
    isVibrate = false;
    on_off = false;
  } else if (on_off && !isshake) {
    Shaking();
  }
}

void Shake::OnTriggerEnter(SceneObject* other) {
  if (!other) return;
  if (other->tag() != object()->tag() && other->name().find("Soldier") != std::string::npos)
    stopTime = 0.5f;
}

// Setting true lasts only until stopTime runs out; with it already below zero, the next Update
// clears on_off.
void Shake::SetShaking(bool sign) { on_off = sign; }

void Shake::SetVibrate(bool on) { isVibrate = on; }

void Shake::Shaking() { StartSequence(ShakeLoop()); }

Sequence Shake::ShakeLoop() {
  // Stays set until the rest position is restored, so Update cannot start a second loop meanwhile.
  isshake = true;
  while (on_off) {
    SceneObject* self = object();
    float a = Random::Range(-shakeRate.x, shakeRate.x);
    float b = Random::Range(-shakeRate.z, shakeRate.z);
    self->setLocalPosition(Vec3(oriLocal_.x + a, self->localPosition().y, oriLocal_.z + b));
    if (isVibrate) Haptics::PlayMediumImpact();
    co_await WaitSeconds(shakeDertaTime);
  }
  SceneObject* self = object();
  self->setLocalPosition(Vec3(oriLocal_.x, self->localPosition().y, oriLocal_.z));
  isshake = false;
}
