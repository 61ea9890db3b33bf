#pragma once
// The tutorial hand of level 1: it presses at a fixed place on the interface,
// then slides from the screen point over cell 306 towards the point over cell
// 3, hides and starts again, until the player first sends troops. Sits on
// each map slot object beside EnemyAI. The opponent AI arms it (isguide) in
// its first active frame; player dispatch ends it for good (stopguide).

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/Sequence.h"

class Guide : public ComponentOf<Guide> {
 public:
  /// The hand image, an interface element (set in the scene).
  ObjectRef hand;
  /// A demonstration may start in the next frame.
  bool isguide = false;
  /// The tutorial is over; no demonstration starts any more.
  bool stopguide = false;

  void Update(float dt) override;

  void SetGuide(bool on_off) { isguide = on_off; }
  void StopGuide(bool on_off) { stopguide = on_off; }

  /// One demonstration: press, then slide from the screen point of x towards
  /// that of y (world positions), hide, and re-arm isguide at the end.
  Sequence HandClick(Vec3 x, Vec3 y);

 private:
  bool warnedNoHand_ = false;
  bool stopSeen_ = false;
};
