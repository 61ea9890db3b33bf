#pragma once
// A crowd of the player's soldiers kept marching over a level's board, for
// measuring how the game draws a big fight: the render benchmark
// (`--bench-render`) and the browser page (tintwar_army) put it on the map.
//
// Each soldier is a copy of the soldier template sent from one of the
// player's buildings to a ground cell picked at random, in one of three
// lanes. Keep() replaces every soldier that has arrived or died on a foreign
// tile with a new one, so the number on the map holds steady. The picks come
// from a small generator of the army's own, never from the game's random
// numbers. The caller stops the computer camps (GameData::stopai) so that
// nothing but the army moves.

#include <cstdint>
#include <vector>

#include "platform/Engine.h"

class MarchingArmy {
 public:
  /// The army of the level built in `slot` (a map slot object): its
  /// player's buildings and its ground cells, read once.
  explicit MarchingArmy(SceneObject* slot);
  /// The board has a building of the player and ground to march to.
  bool ok() const;
  /// Replaces arrived soldiers and tops the army up towards `target`,
  /// sending at most `perFrame` new ones; returns the soldiers marching.
  int Keep(int target, int perFrame);
  /// Leaves `n` meeting puffs at once on random tiles, as when two armies
  /// meet: each plays its burst for 0.8 s and goes.
  void Meet(int n);

 private:
  uint32_t Next();

  std::vector<ObjectRef> buildings_;
  std::vector<int> goals_;
  std::vector<ObjectRef> tiles_;
  SceneObject* soldier_ = nullptr;
  std::vector<ObjectRef> army_;
  uint32_t seed_ = 12345;
};
