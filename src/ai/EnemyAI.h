#pragma once
// The computer camps' player. One EnemyAI sits on each map slot object beside
// MapScripts and Guide. It keeps the registry of the level's buildings, runs a
// decision pass for the camps "Enemy1" to "Enemy3" twice a second (or plays a
// fixed script on the scripted levels), checks for the end of the level after
// captures, draws the computer camps' soldier skins and places the player's
// drag arrow and the tutorial hand on the interface.

#include <array>
#include <string>
#include <vector>

#include "platform/Engine.h"

class EnemyAI : public ComponentOf<EnemyAI> {
 public:
  /// One scripted order: field 0 the time in seconds on the script clock,
  /// field 1 the node id of the sending building's cell, field 2 the target's.
  using ScriptStep = std::array<float, 3>;
  /// A script table: [track][step] -> step.
  using ScriptTable = std::vector<std::vector<ScriptStep>>;

  // --- set in the scene
  ObjectRef arrow;  ///< the drag arrow, an interface image with a fill amount
  ObjectRef hand;   ///< the hand marker placed by VideoHand

  // --- decision state
  bool startAI = false;                   ///< copy of PlayerData::isfighting, taken each frame
  int maxAction = 1;                      ///< most running orders per computer camp
  std::array<int, 3> actionNum{0, 0, 0};  ///< running orders of camps 2, 3, 4
  bool isguide = false;                   ///< the tutorial has been armed (once per life)
  float isAction = 20;                    ///< act threshold, percent
  float isFort = 90;                      ///< fort weight after the fort phase, percent
  float isBest = 100;                     ///< chance of the best choice, percent
  float StartTime = 2;                    ///< seconds before the first decision pass
  float RageTime = 60;                    ///< seconds before rage
  float FortTime = 90;                    ///< seconds of the fort phase
  float judgeTime = 0.5f;                 ///< seconds between decision passes
  float addTime = 0;                      ///< seconds since the last decision pass
  float numLimit = 0;                     ///< number limit of kind index 2; 0: not read yet
  std::vector<ObjectRef> houseVector;     ///< every building of the level, in build order
  std::vector<ObjectRef> myCamp;          ///< scratch: the camp under consideration
  std::vector<ObjectRef> fortCamp;        ///< scratch: buildings tagged "Fort"
  std::vector<ObjectRef> enemyCamp;       ///< scratch: every other building

  // --- scripted mode (levels 91 and 95 up): the camps open with a fixed
  // script; once every track of it is finished they decide for themselves.
  ScriptTable aswriteaction;            ///< the level's script, a fresh copy per load
  float aitime = 0;                     ///< script clock, seconds; 0: table not loaded
  int aimax = 0;                        ///< steps per track
  std::array<int, 3> ainumst{0, 0, 0};  ///< next step of each track
  bool isaiaction = false;              ///< the scripted mode is on

  int skinnum = 5;  ///< soldier skins the computer camps draw from

  /// Set when this level's end has been acted on, so that a later capture
  /// (the player's soldiers still marching behind the win screen) cannot start
  /// a second closing sequence. Cleared by clear().
  bool endHandled = false;

  void Start() override;
  void Update(float dt) override;

  /// Registers a building or fort; called by map construction.
  void AddHouse(SceneObject* house);
  /// Prepares for a new level or a replay: new skins, counts and timers reset,
  /// registry emptied, fight flag off, and the scripted mode chosen afresh
  /// for the level about to be built (ChooseMode).
  void clear();
  /// Turns the scripted mode on for levels 91 and 95 up and off for the
  /// others, with the script from its start: a level plays its opening
  /// whenever it is built, whatever level this slot met first.
  void ChooseMode();
  /// True once the level's script has no step left to run (at once for a
  /// level without a table): the camps then decide for themselves.
  bool ScriptOver() const;
  /// The end check, called after every capture that involves the player.
  void IsEnd();
  /// Adds num to the running orders of camp number camp (2..4; others ignored).
  void ChangeActionNum(int camp, int num);
  bool GetStartAI() const { return startAI; }
  /// Height above a building's base of the middle of its model, world
  /// units: the drag arrow runs from there (and to there when it snaps to a
  /// building), where the player sees and presses the building.
  static constexpr float kArrowLift = 0.5f;
  /// The arrow shows once the finger is this many cells (on screen) from
  /// the source's middle, whatever the direction.
  static constexpr float kArrowShowCells = 0.8f;
  /// Its tail starts this many cells from the source's middle, so that the
  /// building stays in view (its count is drawn over the arrow anyway).
  static constexpr float kArrowGapCells = 0.45f;

  /// Places the drag arrow between two world points (qq and on_off unused):
  /// its head at `end`, its tail kArrowGapCells from `start`, shown once the
  /// two are kArrowShowCells apart on the screen.
  void SetArrow(SceneObject* qq, const Vec3& start, const Vec3& end, bool on_off);
  void CloseArrow();
  /// Places the hand marker over a world point.
  void VideoHand(const Vec3& vector);
  /// Loads the script table of the current level into aswriteaction.
  void GetAIaction();

  // --- internal steps (public so tests can drive them)
  /// Camp split for camp number camp into myCamp / fortCamp / enemyCamp.
  void RefeshCamp(int camp);
  /// Node id of a building from its world position.
  int Coordinate(SceneObject* building) const;
  /// Troop count shown by the building's "Text" child; 999 without one.
  int GetNum(SceneObject* building) const;
  /// Draws the soldier skins of the three computer camps.
  void SetSkin();
  /// Advances the script by time seconds and carries out due steps.
  void AIAction(float time);
  /// One decision for camp number c (2..4).
  void DecisionPass(int c);

  /// Camp tag of a camp number: 0 "Fort", 1 "Our", 2..4 "Enemy1".."Enemy3", else "".
  static std::string CampTag(int camp);
  /// Camp number of a tag (inverse of CampTag); -1 for anything else.
  static int CampNumber(const std::string& tag);
};
