#pragma once
// Resource paths of the map slot's templates that LoadBuildingTemplates
// makes. Scene code sets MapScripts' template fields from these (see
// SetMapTemplates), and copies the base plate under each map slot.
//
// Template names carry the words the game looks for in copies: "our" in the
// player's building, "Enemy1".."Enemy3", "Fort", "Ground", "wall"; the
// soldier's name contains "Soldier". Heights (local y): buildings and
// obstacles stand at -0.4, on top of the ground tiles (placed at -0.45 by the
// map build); soldiers walk at 0 with their model 0.4 lower.
//
// Trigger shapes (world sizes across x and z): building 1.0, ground tile and
// obstacle 0.9, soldier 0.24; wall blocks have none (soldiers never enter a
// blocked cell). A soldier in a side lane keeps 0.75 from the centre of any
// cell beside its path, so it touches only the cells of its own path and the
// building it walks into.

class MapScripts;

namespace ScenePaths {
inline constexpr const char* kGround = "Scene/Ground";
inline constexpr const char* kFort = "Scene/Fort";
inline constexpr const char* kObstacle = "Scene/Obstacle";
inline constexpr const char* kOur = "Scene/Our";
inline constexpr const char* kEnemy1 = "Scene/Enemy1";
inline constexpr const char* kEnemy2 = "Scene/Enemy2";
inline constexpr const char* kEnemy3 = "Scene/Enemy3";
inline constexpr const char* kWall = "Scene/Wall";
inline constexpr const char* kBasePlate = "Scene/BasePlate";
inline constexpr const char* kSoldier = "Prefabs/Soldier";
}  // namespace ScenePaths

/// Sets the template fields of a MapScripts (ground, fort, obstacle, our,
/// enemy1..enemy3, wall) from the registry.
void SetMapTemplates(MapScripts& scripts);
