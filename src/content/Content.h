#pragma once
// Everything behind the game's resource paths, made in code: meshes,
// materials, templates ("Prefabs/..."), pictures ("Texture/...") and sounds
// ("Music/...", clips of the audio manager). LoadContent() fills the
// resource registry; a new scene needs it again after Scene::Reset().
//
// Mesh names used by templates (registered by LoadMeshes):
//   "cube", "sphere", "cylinder", "cone", "plane", "tile",
//   "building1", "building2", "building3"       building models by level
//   "soldier1" .. "soldier5"                      soldier skin bodies
//   "deco1" .. "deco5"                            decoration skins (hats)
//   "fort", "turret", "shell", "doll", "laser", "ring", "wall", "obstacle", "plate"

void LoadContent();

void LoadMeshes();             // Meshes.cpp
void LoadMaterials();          // Materials.cpp: "Material/..." camp and tile colours
void LoadBuildingTemplates();  // BuildingTemplates.cpp: buildings, soldier, skins, ground, wall, obstacle
void LoadEffectTemplates();    // EffectTemplates.cpp: shell, turret, doll, laser, meeting and win effects
void LoadPictures();           // Pictures.cpp: "Texture/..." icons, tag pictures, arrow, hand

/// The share of the drag arrow's picture at its right end that is its head.
inline constexpr float kArrowHeadShare = 66.0f / 512.0f;
void LoadSounds();             // Sounds.cpp: "Music/s_conon_N", touch, capture, music loop
