#pragma once
// The tutorial hand of level 1: it presses on the player's building (cell
// 306), slides from there towards the first target (cell 3), hides and
// starts again, until the player first sends troops; one short line of text
// (`hint`) says what to do meanwhile. Sits on each map slot object beside
// EnemyAI. The opponent AI arms it (isguide) in its first active frame;
// player dispatch ends it for good (stopguide).
//
// The hand makes way for the player: while the finger is down it hides (it
// would lie over the building the player drags to), and comes back when the
// finger lifts without having sent troops.
//
// Where the hand goes: its picture points up, the fingertip kFingertip
// pixels from the picture's centre, and the hand stands so that the
// fingertip touches the middle of the building. (The point of the
// interface the press was first meant for lies below the board in this
// game's layout, on empty background.)

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/Sequence.h"

class Guide : public ComponentOf<Guide> {
 public:
  /// Fingertip of the hand picture from its centre, layout pixels.
  static constexpr Vec2 kFingertip{-8, 36};
  /// Height of the middle of a building's model, world units.
  static constexpr float kBuildingMiddle = 0.3f;

  /// The hand image, an interface element (set in the scene).
  ObjectRef hand;
  /// The line of text that says what to do (set in the scene; may be empty).
  ObjectRef hint;
  /// A demonstration may start in the next frame.
  bool isguide = false;
  /// The tutorial is over; no demonstration starts any more.
  bool stopguide = false;
  /// A demonstration is on (the hand belongs on the screen).
  bool showing = false;

  void Update(float dt) override;

  void SetGuide(bool on_off) { isguide = on_off; }
  void StopGuide(bool on_off) { stopguide = on_off; }

  /// One demonstration: press on the screen point of x, then slide towards
  /// that of y (world positions), hide, and re-arm isguide at the end.
  Sequence HandClick(Vec3 x, Vec3 y);
  /// The hand's local position that puts its fingertip on a world point,
  /// with the hand turned by `degrees` (the press tips it).
  static Vec3 HandAt(const Vec3& world, float degrees);

 private:
  /// Shows the hand on level 1 and begins HandClick.
  void BeginDemonstration();
  bool warnedNoHand_ = false;
  bool stopSeen_ = false;
  bool started_ = false;  // a demonstration has run in this life
};
