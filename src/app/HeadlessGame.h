#pragma once
// A whole game without a window: the scene is built, the play button is
// pressed, the fight is played (by the player bot with --autoplay, or not at
// all), the next-level or replay button is pressed on the end screens, and
// the run stops after a number of seconds, frames or finished levels.
//
// Output, one line per finished level and a last line with the counts:
//   level 1: win after 14.2 s
//   level 2: lose after 71.5 s
//   result: 2 levels, 1 win, 1 lose, 5120 frames, 85.3 s

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/PlayerBot.h"
#include "flow/GameScene.h"
#include "headless/HeadlessDriver.h"

class EnemyAI;

struct HeadlessOptions {
  /// The built-in player bot plays; otherwise the player does nothing.
  bool autoplay = false;
  /// How well the bot plays (with autoplay).
  BotStrength bot;
  /// The level to start at (GameManage::startLevel); 0: the stored level.
  int level = 0;
  /// Seed of the game's random numbers.
  uint64_t seed = 1;
  /// Frame time in seconds.
  float dt = 1.0f / 60.0f;
  /// Stop after this much game time (seconds); 0: no limit.
  double seconds = 0;
  /// Stop after this many frames; 0: no limit.
  long frames = 0;
  /// Stop after this many finished levels; 0: no limit.
  int levels = 0;
  /// Write the event trace (JSON lines) to this file; empty: no trace.
  std::string trace;
  /// When no limit at all is given, the run stops after this much game time.
  double defaultSeconds = 600;
  /// The content (meshes, materials, templates, sounds) is made by the first
  /// game of the process that asks for this and kept for the later ones
  /// (Resources::KeepThroughClear); making it takes longer than a short game.
  bool keepContent = false;
  /// The wall bands around the map are built. Nothing in play sees them
  /// (MapScripts::walls), so a game that is only played may do without:
  /// the same frames, a tenth of the scene objects.
  bool walls = true;
};

struct LevelResult {
  int level = 0;
  bool win = false;
  double seconds = 0;  ///< fight time from the fight start to the capture that ended it
};

/// A running headless game; tests and the benchmark step it frame by frame.
class HeadlessGame {
 public:
  /// Resets the game (ResetGame), seeds the random numbers, opens the trace
  /// and builds the scene. Nothing runs until the first Frame.
  explicit HeadlessGame(const HeadlessOptions& options);
  ~HeadlessGame();

  /// One frame: the buttons of the screen on show are pressed, the bot acts,
  /// the frame runs, and a finished level is noted.
  void Frame();
  /// True once a limit of the options is reached, or when the game found no
  /// level to play.
  bool Done() const;
  /// The game start found no playable level (GameManage::noLevels).
  bool NoLevels() const;
  /// Runs frames until Done.
  void Run();

  const std::vector<LevelResult>& results() const { return results_; }
  const GameSceneRefs& refs() const { return refs_; }
  HeadlessDriver& driver() { return driver_; }
  PlayerBot* bot() { return bot_.get(); }
  /// The opponent of the slot in play: the scene's first shown EnemyAI
  /// (Scene::FindComponent), found among the two slots that hold the only
  /// ones rather than among every component of the scene, in every frame.
  EnemyAI* ShownAI() const;
  double time() const { return time_; }
  /// Seconds of the fight in play so far (0 on the start screen; the last
  /// fight's length once it has ended).
  double fightTime() const { return fighting_ ? (ended_ ? pending_.seconds : time_ - fightStart_) : 0; }
  long frames() const { return frames_; }

  /// Prints one line per finished level and the result line.
  void Report(std::ostream& out) const;
  /// True when the options asked for a trace and its file is being written.
  bool TraceOpen() const { return traceOpen_; }
  /// Closes the trace file, putting it in place. False when the options asked
  /// for a trace that could not be written in full.
  bool FinishTrace();

 private:
  void PressButtons();
  void NoteLevelEnd();
  /// Writes "dispatch", "capture" and "soldier" events to the trace from what changed
  /// on the board in the last frame.
  void ObserveBoard();
  /// True when the scene's building registry is not the one board_ follows.
  bool BoardChanged(const EnemyAI& ai) const;
  /// Writes a "soldier" event for the level's first soldier of the player.
  void ObserveSoldiers();
  /// Writes a "doll_clear" event when the boss doll's laser lets go.
  void ObserveDoll();
  int SoldiersOnBoard() const;
  static bool Shown(const SceneObject* o);
  void Tap(const SceneObject* button);

  HeadlessOptions options_;
  HeadlessDriver driver_;
  GameSceneRefs refs_;
  std::unique_ptr<PlayerBot> bot_;
  std::vector<LevelResult> results_;
  double time_ = 0;
  long frames_ = 0;
  // The level in play and when its fight began.
  bool fighting_ = false;
  bool ended_ = false;
  bool reported_ = false;
  LevelResult pending_;
  int level_ = 0;
  double fightStart_ = 0;
  double lastButton_ = -1;
  bool traceOpen_ = false;
  // What the board looked like after the last frame, per building.
  struct Seen {
    ObjectRef building;
    std::string tag;
    std::vector<int> path;
  };
  std::vector<Seen> board_;
  const void* boardOf_ = nullptr;  // the EnemyAI whose registry board_ follows
  size_t boardSize_ = 0;
  bool soldierSeen_ = false;  // the level's first player soldier has been noted
  bool dollHalted_ = false;   // the boss doll's laser holds the soldiers
  int dollBefore_ = 0;        // soldiers on the map when it halted them
};

/// `tintwar --headless`: runs a game, prints the lines above to out, and
/// returns the exit code: 0, or 1 when there was no level to play.
int RunHeadlessGame(const HeadlessOptions& options, std::ostream& out);
int RunHeadlessGame(const HeadlessOptions& options);
