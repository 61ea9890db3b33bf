#pragma once
// Templates made by LoadEffectTemplates and helpers that other content and
// scene code call.

#include "platform/Math.h"

class SceneObject;

namespace EffectPaths {
inline constexpr const char* kShell = "Prefabs/Effect/shell";
inline constexpr const char* kTurret = "Prefabs/Effect/turret";
inline constexpr const char* kLaser = "Prefabs/Effect/laser";
inline constexpr const char* kDoll = "Prefabs/Effect/doll";
inline constexpr const char* kYan = "Prefabs/Effect/yan";    // soldiers meeting
inline constexpr const char* kYan2 = "Prefabs/Effect/yan2";  // halted soldier cleared
// A soldier's dye effects "yan_2" (with "ranse_0".."ranse_3"), made on it
// when it dyes a tile.
inline constexpr const char* kSoldierDye = "Prefabs/Effect/soldier_dye";
inline constexpr const char* kScore = "Prefabs/Effect/score";
inline constexpr const char* kWin = "Prefabs/Effect/win";
inline constexpr const char* kSkinItem = "Prefabs/UI/skinitem";
}  // namespace EffectPaths

/// Adds the turret child "turret" (with Battery aimed by the shell
/// template) to a fort template. Safe to call before LoadEffectTemplates:
/// it makes the shell template when it is missing. Returns the turret.
SceneObject* AddTurret(SceneObject* fortTemplate);

/// Places a boss doll for a level: a stand object "DollStand" under parent
/// at localPosition, with the doll copy under it. The laser sweeps from the
/// stand along -z (18 cells) and 31 cells wide, so put the stand above the
/// top row at the map's middle column, e.g. (columns / 2, 0, 1.5) under the
/// slot's "Grounds" (then the level's clean-up removes it). Returns the stand.
SceneObject* MakeBossDoll(SceneObject* parent, Vec3 localPosition);
