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
//
// Between fights, the first time a win screen is up, the bot visits the skin
// screen once, as a curious player would: it taps the skin button, taps a
// soldier skin that shows no lock and is not the one in use, and closes the
// screen with its close button. The run then goes on with the next-level
// button as usual.

#include <string>
#include <vector>

#include "platform/Engine.h"

class HeadlessDriver;
struct GameSceneRefs;

class PlayerBot {
 public:
  explicit PlayerBot(HeadlessDriver& driver) : driver_(driver) {}

  /// Called once before each frame. now: game time in seconds.
  void BeforeFrame(double now);

  /// Least time between the starts of two gestures, seconds.
  double gestureInterval = 0.5;
  /// Least time between two looks at the board when it found nothing to do, seconds.
  double lookInterval = 0.25;
  /// Troops an attack takes beyond its estimated cost. A small spare wins
  /// more often than a careful one: waiting lets the opponents strike first.
  int spareTroops = 1;
  /// Frames of pointer movement between press and release.
  int dragFrames = 3;

  /// True while a gesture's pointer events are still being fed.
  bool Busy() const { return framesLeft_ > 0; }

  /// Called once before each frame while no fight is being played by the
  /// bot: the skin screen visit. True while the visit is under way, so that
  /// no other button is pressed meanwhile.
  bool OnScreens(double now, const GameSceneRefs& refs);

  /// Visit the skin screen from the first win screen.
  bool visitSkins = true;
  /// Least time between two taps of the visit (the screens settle), seconds.
  double tapInterval = 0.5;
  /// The soldier skin the visit chose (0: none yet).
  int chosenSkin = 0;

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

  // The skin screen visit: not begun, the skin button tapped, an item
  // tapped, the close button tapped, over.
  enum class Visit { NotYet, Opening, Choosing, Closing, Done };
  Visit visit_ = Visit::NotYet;
  double lastTap_ = -1e9;
  double winSeen_ = -1;  // when the win screen was first seen up
  void TapElement(const SceneObject& element, const std::string& name, double now);
};
