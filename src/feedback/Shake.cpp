#include "feedback/Shake.h"

#include <string>

#include "platform/Haptics.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"

void Shake::Start() { oriPosition = object()->position(); }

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

void Shake::SetShaking(bool sign) { on_off = sign; }

void Shake::SetVibrate(bool on) { isVibrate = on; }

void Shake::Shaking() { StartSequence(ShakeLoop()); }

Sequence Shake::ShakeLoop() {
  isshake = true;
  while (on_off) {
    SceneObject* self = object();
    float a = Random::Range(-shakeRate.x, shakeRate.x);
    float b = Random::Range(-shakeRate.z, shakeRate.z);
    self->setPosition(Vec3(oriPosition.x + a, self->position().y, oriPosition.z + b));
    if (isVibrate) Haptics::PlayMediumImpact();
    co_await WaitSeconds(shakeDertaTime);
  }
  SceneObject* self = object();
  self->setPosition(Vec3(oriPosition.x, self->position().y, oriPosition.z));
  isshake = false;
}
