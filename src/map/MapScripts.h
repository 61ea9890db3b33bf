#pragma once
// MapScripts sits on each of the two map slot objects, beside the slot's
// EnemyAI and Guide. initGrounds turns the current level's file into the
// slot's scene: one object per cell under "Grounds", the wall bands under
// "TopWall" / "LeftWall" with their "BottomWall" / "RightWall" copies, the
// base plate, and an orthographic camera fitted to the map. It also fills the
// grid model (NodeManager) and registers every building with the EnemyAI.
//
// The camera sequences (opening view, fight start, win, loss and the slide to
// the next level) are timed sequences of this component too; their bodies
// live in MapScriptsCamera.cpp.

#include <string>

#include "map/BoardView.h"
#include "map/NodeManager.h"
#include "platform/Engine.h"

class MapScripts : public ComponentOf<MapScripts> {
 public:
  // --- scene references and templates (set in the scene)
  ObjectRef grounds;       // parent of every cell object: the slot's child "Grounds"
  ObjectRef ground;        // ground tile template (carries GroundScript)
  ObjectRef fort;          // fort building template
  ObjectRef obstacle;      // obstacle template, tagged "Obstacle"
  ObjectRef our;           // the player's building template, tagged "Our"
  ObjectRef enemy1;        // the three opponents' building templates
  ObjectRef enemy2;
  ObjectRef enemy3;
  ObjectRef wall;          // one wall block; its name contains "wall"
  ObjectRef topWall;       // the slot's child "TopWall"
  ObjectRef leftWall;      // the slot's child "LeftWall"
  ObjectRef camera;        // the scene's orthographic camera
  ObjectRef winplay;       // win effect (particles)
  ObjectRef background;    // start-screen background
  ObjectRef map;           // map slot 1
  ObjectRef map2;          // map slot 2
  ObjectRef playBtn;       // start-screen play button
  ObjectRef mapbaseplate;  // the plate under the map
  ObjectRef skinbtn;       // skin screen button

  // --- sizes
  float widht = 1;    // cell pitch along x (world units per column)
  float height = 1;   // cell pitch along z (world units per row)
  float column = 0;   // number of map rows (set by initGrounds)
  float line = 0;     // number of cells per grid line (set by initGrounds)
  int TOP_NUMS = 18;        // rows of wall blocks above and below the map
  int LEFT_NUMS = 24;       // twice the wall columns left and right of the map
  int MAX_WIDTH_NUMS = 8;   // widest map that keeps the default camera size
  float moveroad = 45;      // z distance the camera and slots slide between levels
  // The wall bands are scenery only: no contact shape, no building, outside
  // the board the camera fits, so nothing in play sees them. A game that is
  // played but never drawn (headless) may leave them out.
  bool walls = true;

  // The object standing in each cell, gameMapArray[x][y] (column, row);
  // empty refs where none. GetLength(0) columns, GetLength(1) rows.
  Grid<ObjectRef> gameMapArray;
  // Build-type code per cell, buildtype[x][y]: 0 empty/obstacle, 1 wall,
  // 2 building or fort, 3 ground tile.
  Grid<int> buildtype;

  /// Builds the current level into this slot. Returns false (and builds
  /// nothing) when the level file cannot be loaded.
  bool initGrounds();

  /// Starts the fight in this slot (play button, replay, end of the slide).
  void startAI();
  /// The camera sequence for a way: 1 lose, 2 win, 3 opening view, 4 fight
  /// start; any other way does nothing. The caller runs it.
  Sequence VictoryCamera(int way);
  /// The slide to the next level in this slot.
  Sequence CameraGo();

  // --- construction helpers (public so tests can reach them)
  SceneObject* createSceneObject(const ObjectRef& tmpl, const Vec3& localPos, SceneObject* parent,
                                 int nums, int buildingsign);
  SceneObject* createGround(const ObjectRef& tmpl, const Vec3& localPos, SceneObject* parent,
                            const std::string& _type);
  /// The wall bands and their BottomWall / RightWall copies.
  void createWalls();
  /// Base plate placement and the camera fit; cameraY is the camera's world
  /// height noted before the walls were built. The fit is then corrected so
  /// that the whole board is in view on the current screen (BoardView).
  void placePlateAndCamera(float cameraY);

  // --- keeping the board in view
  /// The correction the last fit of this slot applied, the fitted camera it
  /// corrected (orthographic size, and position from the slot, both before
  /// the camera offsets), and the screen it was made for.
  BoardView::Correction viewFix;
  float fitSize = 0;
  Vec3 fitFromSlot;
  int fitWidth = 0, fitHeight = 0;
  /// What a fight's view keeps of the opening zoom-out: the zooms run five
  /// steps of five sixths where the offsets count 5, so the camera of every
  /// fight stands this much bigger (and as far back along z) than the fit.
  static float ZoomShortfall();
  /// Works the correction out again (the board or the screen changed) and
  /// moves the camera by the difference, whatever sequence is moving it.
  void refitView();
  /// Refits when the screen changed shape (a window resized, a phone
  /// turned), for the slot whose board the camera frames. Runs while paused.
  void Update(float dt) override;
  MapScripts() { runWhilePaused = true; }

  void onCopied(const CopyMap& m) override;
};
