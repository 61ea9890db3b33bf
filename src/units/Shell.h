#pragma once
// A fort's shell: flies a high arc from the fort's cell to its target cell in
// endtime seconds and dyes the first ground tile it touches in the colour of
// the camp that held the fort when it fired. A child of the fort that fired
// it; its name contains "shell", so buildings and soldiers ignore it.
//
// Coordinates: cell (column, row) lies at world (column, y, -row).

#include <utility>

#include "platform/Component.h"
#include "platform/Math.h"

class Shell : public ComponentOf<Shell> {
 public:
  /// Node id of the target cell.
  int end = -1;
  /// Column and row of the fort's cell.
  int startx = 0;
  int starty = 0;
  /// Launch speed, cells per second.
  float speed = 0;
  /// Height of the arc's top above its ends, world units.
  float maxH = 5;
  /// Downward acceleration, cells per second squared.
  float addg = 0;
  /// Seconds flown.
  float timer = 0;
  /// Seconds of flight.
  float endtime = 0.5f;
  /// x: launch elevation (radians); y: 0; z: heading in degrees.
  Vec3 startangle{0, 0, 0};
  /// Straight-line distance from the fort's cell to the target cell, cells.
  float roadlenth = 0;

  void Update(float dt) override;
  void OnTriggerEnter(SceneObject* other) override;

  /// end = num, then works out the flight (SetRoad). Called by the turret
  /// right after the copy, while the shell still stands at the fort's centre.
  void SetEnd(int num);
  /// Dyes the child "sold1/box" in the colour of the shell's tag.
  void SetMaterial();

  /// The world point at t seconds of flight, and the orientation there
  /// (pitch in radians, 0, heading in degrees).
  std::pair<Vec3, Vec3> GetPoint(float time1) const;
  /// Launch figures from the fort's cell (the shell's parent) and end.
  void SetRoad();
  static int GetX(int id) { return id / 100; }
  static int GetY(int id) { return id % 100; }

  /// Material path for a shell tag ("Our" -> "Material/zidan_01", ...).
  static const char* MaterialFor(const std::string& tag);
};
