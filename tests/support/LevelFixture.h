#pragma once
// A small level built from a level text, for headless scenario tests and
// benchmarks. The fixture
//   - resets the game (ResetGame: scene and single-instance classes), keeps
//     the store in memory, captures the log with the console off, loads the
//     content (LoadContent);
//   - writes the level text as "maps/map<level>.csv" into a fresh temporary
//     data folder (DataFiles::SetFolder) and sets the level number;
//   - builds a minimal scene: a camera object "Camera" (CameraData, looking
//     straight down from y = 20 with the map's top rows at the top of the
//     screen), a map slot "Map1" with the children "Grounds", "TopWall",
//     "LeftWall" and "BasePlate", an object "Audio" with an AudioManager
//     (music off), and on the slot a MapScripts with all its
//     template fields set (SetMapTemplates), an EnemyAI (with a drag arrow
//     object "arrow") and a Guide;
//   - calls initGrounds.
// Then drive it through `driver` (a HeadlessDriver at 60 frames per second)
// and the helpers below, which press and drag the pointer as a player would.
//
//   LevelFixture f;
//   ASSERT_TRUE(f.Load(LevelFixture::Level({"2:7,0,3:0"})));
//   f.StartFight();
//   f.DragBetween(0, 200);
//
// Options: `opponentsAct` false (the default) keeps the EnemyAI from giving
// orders (GameData::stopai), so that a test sees only what it does itself.
// A LevelFixture is not copyable; make one per test (gtest: a member of the
// test fixture). It removes its data folder when it goes.

#include <string>
#include <vector>

#include "headless/HeadlessDriver.h"
#include "platform/Engine.h"

class MapScripts;
class EnemyAI;
class Guide;
class AudioManager;
class SquarCore;

class LevelFixture {
 public:
  struct Options {
    /// The opponent AI decides and orders (false: GameData::stopai is set).
    bool opponentsAct = false;
    /// Frame time of the driver, seconds.
    float frameTime = 1.0f / 60.0f;
  };

  LevelFixture();
  explicit LevelFixture(Options options);
  ~LevelFixture();
  LevelFixture(const LevelFixture&) = delete;
  LevelFixture& operator=(const LevelFixture&) = delete;

  /// A level text from grid lines (each a comma-separated row of cells,
  /// without the row label) and the tuning per kind: rise speeds and number
  /// limits as the file writes them (player, forts, others). The header line
  /// gets as many fields as the widest row needs.
  static std::string Level(const std::vector<std::string>& rows, float risePlayer = 0,
                           float riseFort = 0, float riseOther = 0, float limitPlayer = 0,
                           float limitFort = 0, float limitOther = 0);

  /// Writes the text as the level file of `level`, sets the level number and
  /// builds the scene and the map. Returns what initGrounds returned.
  bool Load(const std::string& levelText, int level = 1);
  /// Writes another file of the data folder (relative path).
  void WriteDataFile(const std::string& relativePath, const std::string& text);
  /// Builds the scene (once) without building a map; Load calls it.
  void BuildScene();

  /// Starts the fight (PlayerData::isfighting) and runs one frame so that
  /// every component has started.
  void StartFight();

  /// The building, tile, wall cell or obstacle standing at a node id, or null.
  SceneObject* At(int nodeId) const;
  /// The twin (OurSquar or EnemySquar) of the building at a node id, or null.
  SquarCore* Squar(int nodeId) const;
  template <class T>
  T* Twin(int nodeId) const {
    SceneObject* o = At(nodeId);
    return o ? o->getComponent<T>() : nullptr;
  }
  /// The troop count shown by the building at a node id (-1 without one).
  int Count(int nodeId) const;
  /// Screen point (pixels) of a world point / of the cell of a node id.
  Vec2 ScreenOf(const Vec3& world) const;
  Vec2 ScreenOfNode(int nodeId) const;

  /// Pointer gestures through the driver. PressAt/MoveTo/ReleaseAt each run
  /// one frame; DragBetween presses on one cell, moves to the other in
  /// `steps` frames and releases there (steps + 2 frames in all).
  void PressAt(int nodeId);
  void MoveTo(int nodeId);
  void MoveToScreen(Vec2 screen);
  void ReleaseAt(int nodeId);
  void ReleaseAtScreen(Vec2 screen);
  void DragBetween(int fromNode, int toNode, int steps = 4);

  /// Live soldiers (not destroyed, not marked) sent by the building at a node
  /// id, or by every building when nodeId is -1.
  std::vector<SceneObject*> Soldiers(int nodeId = -1) const;

  Options options;
  HeadlessDriver driver;
  std::string folder;          ///< the temporary data folder
  SceneObject* camera = nullptr;
  SceneObject* slot = nullptr;
  SceneObject* grounds = nullptr;
  MapScripts* scripts = nullptr;
  EnemyAI* ai = nullptr;
  Guide* guide = nullptr;
  SceneObject* arrow = nullptr;  ///< the drag arrow given to the EnemyAI
  AudioManager* audio = nullptr; ///< the scene's sound (music off)
  bool built = false;          ///< what the last Load's initGrounds returned
};
