/*
 * Tweens the pop-up's local position once; the ObjectRef lets the end callback skip an object
 * already destroyed.
 */
#include "feedback/ScoreEffect.h"

#include "platform/Scene.h"
#include "platform/Tween.h"

void ScoreEffect::Start() {
  SceneObject* self = object();
  self->setActive(true);
  Vec3 to = self->localPosition() + Vec3(0, 350, 0);
  ObjectRef ref(self);
  Tween::MoveLocal(self, to, 1.0f, Ease::OutSine, [ref] {
    if (ref) Scene::Current().Destroy(ref.get());
  });
}
