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
//
// Strengths: the bot above is the "sharp" one. Weaker players are the same
// bot with a slower hand and a vaguer eye (BotStrength): the level rater
// measures every level against several of them.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"

class HeadlessDriver;
struct GameSceneRefs;

/// How well the player bot plays. The default is the sharp bot.
struct BotStrength {
  /// The name the rater and the command line use.
  std::string name = "sharp";
  /// Seconds between choosing a move and making it: a person sees the board,
  /// thinks and then drags. Drawn evenly from reaction - reactionSpread to
  /// reaction + reactionSpread for every move; 0: the move is made at once.
  double reaction = 0;
  double reactionSpread = 0;
  /// Troops an attack takes beyond its estimated cost.
  int spareTroops = 1;
  /// Each troop count is read off by up to this share too high or too low
  /// (0.15: a label of 20 may be taken for 17 to 23), drawn anew at every
  /// look at the board. 0: counts are read exactly.
  float misjudge = 0;
  /// Attacks only from buildings that have grown to their limit.
  bool waitForFull = false;

  /// Today's bot: quick, exact, a spare troop on every attack.
  static BotStrength Sharp();
  /// A decent person: reacts in about 1.5 s, keeps no spare troops in
  /// reserve and misjudges counts a little.
  static BotStrength Casual();
  /// A careful person: attacks only with full buildings, so a level that
  /// punishes waiting shows it.
  static BotStrength Patient();
  /// The preset of a name (sharp, casual, patient), or none.
  static std::optional<BotStrength> Named(const std::string& name);
  /// The names of the presets, strongest first.
  static const std::vector<std::string>& Names();
};

class PlayerBot {
 public:
  explicit PlayerBot(HeadlessDriver& driver) : driver_(driver) {}
  PlayerBot(HeadlessDriver& driver, const BotStrength& strength, uint64_t seed);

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
  /// Reaction, misjudgement and patience (spareTroops above is the
  /// strength's own and is set with it).
  BotStrength strength;
  /// Seed of the bot's own random draws (reaction times, misread counts).
  /// They never touch the game's random numbers, so a sharp bot, which
  /// draws nothing, plays the same game whatever its seed.
  uint64_t seed = 1;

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
  /// The troop count of a building as the bot reads it at this look
  /// (exact for a bot that does not misjudge).
  int SeenCount(const SceneObject* building) const;

 private:
  HeadlessDriver& driver_;
  double lastGesture_ = -1e9;
  double lastLook_ = -1e9;
  int framesLeft_ = 0;  // frames until the last gesture's release has been fed
  long looks_ = 0;      // looks at the board so far (each misreads afresh)
  // A move chosen and not yet made (a bot with a reaction time).
  bool waiting_ = false;
  double moveAt_ = 0;
  ObjectRef pendingSource_, pendingTarget_;
  /// Drags from the plan's source to its target; false when either has no
  /// screen point at which a ray finds it.
  bool Gesture(SceneObject* source, SceneObject* target, double now);
  /// A uniform real in [0, 1) from the bot's seed and two counters.
  double Draw(uint64_t a, uint64_t b) const;

  // The paths between buildings that the looks have asked for, by start and
  // goal node. A path depends on the grid model's obstacles alone, which no
  // play changes (only a level build does), so the paths are kept while the
  // grid is the one they were found on; each look asks for a path per pair
  // of buildings, and the searches were most of the bot's time.
  struct PathMemo {
    int columns = -1, rows = -1;
    std::vector<bool> obstacles;  // the grid they were found on, column after column
    std::unordered_map<uint64_t, std::vector<int>> paths;  // by start and goal
  };
  mutable PathMemo memo_;
  /// Forgets the paths when the grid model is not the one they were found on.
  void CheckGrid() const;
  /// AStar::FindPath(start, goal) on the current grid (CheckGrid first).
  const std::vector<int>& PathBetween(int start, int goal) const;

  // The skin screen visit: not begun, the skin button tapped, an item
  // tapped, the close button tapped, over.
  enum class Visit { NotYet, Opening, Choosing, Closing, Done };
  Visit visit_ = Visit::NotYet;
  double lastTap_ = -1e9;
  double winSeen_ = -1;  // when the win screen was first seen up
  void TapElement(const SceneObject& element, const std::string& name, double now);
};
