#pragma once
// A player bot for headless runs (--autoplay). It plays only through the
// pointer, as a person would: it presses on one of the player's buildings at
// its screen point, drags over a few frames and releases over the target's
// screen point. It starts at most one gesture every half second. It reads
// the board (troop labels, tiles, paths) to choose, but changes nothing
// directly.
//
// Choice: attack the foreign building that is cheapest to take (its troops,
// plus the tiles on the way that will cost soldiers, plus its growth while
// the soldiers walk) with the strongest own building that can afford it;
// when no attack is affordable, move troops from a full building to the own
// building nearest to the cheapest target.

#include <vector>

#include "platform/Engine.h"

class HeadlessDriver;

class PlayerBot {
 public:
  explicit PlayerBot(HeadlessDriver& driver) : driver_(driver) {}

  /// Called once before each frame. now: game time in seconds.
  void BeforeFrame(double now);

  /// Least time between the starts of two gestures, seconds.
  double gestureInterval = 0.5;
  /// Least time between two looks at the board when it found nothing to do, seconds.
  double lookInterval = 0.25;
  /// Frames of pointer movement between press and release.
  int dragFrames = 3;

  /// True while a gesture's pointer events are still being fed.
  bool Busy() const { return framesLeft_ > 0; }

  /// Gestures begun so far.
  int gestures = 0;

  struct Plan {
    SceneObject* source = nullptr;
    SceneObject* target = nullptr;
    bool attack = false;
  };
  /// The bot's choice for the board as it stands (no source: nothing to do).
  Plan Choose() const;

 private:
  HeadlessDriver& driver_;
  double lastGesture_ = -1e9;
  double lastLook_ = -1e9;
  int framesLeft_ = 0;  // frames until the last gesture's release has been fed
};
