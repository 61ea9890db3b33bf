#pragma once
// Tweens move or scale an object over a duration with an ease, then run a
// completion action. They advance in step 4 of a frame, with the sequences.
// A tween of a destroyed object ends without its completion action.

#include <functional>

#include "platform/Math.h"

class SceneObject;

enum class Ease { Linear, OutSine, InOutSine, OutBack, OutQuad };

namespace Tween {
/// Moves the object's local position to `to`.
void MoveLocal(SceneObject* object, Vec3 to, float seconds, Ease ease,
               std::function<void()> onComplete = {});
/// Scales the object's local scale to `to`.
void ScaleLocal(SceneObject* object, Vec3 to, float seconds, Ease ease,
                std::function<void()> onComplete = {});
float Evaluate(Ease ease, float t);  // 0..1 -> 0..1
int ActiveCount();
}  // namespace Tween
